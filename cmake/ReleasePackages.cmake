# SPDX-License-Identifier: MIT
# Every release package from one build tree: this tree's program goes into
# the Debian package, and release trees inside it, built from the same source,
# make the Windows zip and the portable Linux tarball. The tests here check
# the packages as users receive them.

if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "SCORES_RELEASE_PACKAGES is for the native build, "
                        "which builds the other release trees itself.")
endif()

include(ExternalProject)

# scores_release_tree(NAME [TOOLCHAIN FILE] [OPTIONS -D...]): the same source
# as an optimized tree of its own in NAME, whose package lands beside this
# tree's.
function(scores_release_tree name)
    cmake_parse_arguments(PARSE_ARGV 1 tree "" "TOOLCHAIN" "OPTIONS")
    set(arguments
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_TESTING=OFF
        -DSCORES_PACKAGE_MAINTAINER=${SCORES_PACKAGE_MAINTAINER}
        ${tree_OPTIONS})
    if(tree_TOOLCHAIN)
        list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${tree_TOOLCHAIN})
    endif()
    ExternalProject_Add(${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${PROJECT_BINARY_DIR}/${name}
        CMAKE_ARGS ${arguments}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake
                        -B ${PROJECT_BINARY_DIR})
endfunction()

set(package_stem ${PROJECT_BINARY_DIR}/${PROJECT_NAME})
set(debian_package ${package_stem}_${PROJECT_VERSION}_${SCORES_DEBIAN_ARCHITECTURE}.deb)
set(windows_zip ${package_stem}-${PROJECT_VERSION}-win32.zip)
set(portable_tarball ${package_stem}-${PROJECT_VERSION}-linux-${SCORES_DEBIAN_ARCHITECTURE}.tar.gz)

scores_release_tree(windows-x86 TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake)
scores_release_tree(linux-${SCORES_DEBIAN_ARCHITECTURE} OPTIONS -DSCORES_PORTABLE=ON)

find_program(DPKG_DEB_EXECUTABLE NAMES dpkg-deb REQUIRED)
find_program(LINTIAN_EXECUTABLE NAMES lintian REQUIRED)
find_program(MINGW_OBJDUMP_EXECUTABLE NAMES i686-w64-mingw32-objdump REQUIRED)
find_program(READELF_EXECUTABLE NAMES readelf REQUIRED)

# What readelf -h calls the build machine's processor.
set(machine_of_amd64 "Advanced Micro Devices X86-64")

enable_testing()
add_test(NAME Package.DebianPackageRunsTheSample
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-deb ${DPKG_DEB_EXECUTABLE} ${debian_package})
# Every tag fails, down to the pedantic, informational and experimental ones.
add_test(NAME Package.DebianPackagePassesLintian
    COMMAND ${LINTIAN_EXECUTABLE} --fail-on error,warning,info,pedantic,experimental
            --pedantic --display-info --display-experimental ${debian_package})
add_test(NAME Package.WindowsZipHoldsTheProgram
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-zip
            ${CMAKE_COMMAND} ${MINGW_OBJDUMP_EXECUTABLE} ${windows_zip})
add_test(NAME Package.PortableTarballRunsTheSample
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-tarball
            ${READELF_EXECUTABLE} ${machine_of_${SCORES_DEBIAN_ARCHITECTURE}} ${portable_tarball})
