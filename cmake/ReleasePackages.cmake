# SPDX-License-Identifier: MIT
# Every release package from one build tree: this tree's program goes into
# the build machine's Debian package, and release trees inside it, built from
# the same source, make the Windows zip, the portable Linux tarballs and the
# other architectures' Debian packages. The tests here check the packages as
# users receive them. The trees of the cross-built programs that go into the
# zip and the Debian packages are also the development builds of those
# platforms (strict warnings as errors), and their whole test suites, under
# wine and qemu-user, run here with the package checks: one build of each
# platform serves both.

if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "SCORES_RELEASE_PACKAGES is for the native build, "
                        "which builds the other release trees itself.")
endif()

include(ExternalProject)

# scores_release_tree(NAME [TESTED] [TOOLCHAIN FILE] [OPTIONS -D...]): the
# same source as an optimized tree of its own in NAME, whose package lands
# beside this tree's. A TESTED tree is also a development build, and its
# tests are this tree's.
function(scores_release_tree name)
    cmake_parse_arguments(PARSE_ARGV 1 tree "TESTED" "TOOLCHAIN" "OPTIONS")
    if(tree_TESTED)
        set(tested ON)
        file(APPEND ${tested_trees} "subdirs(\"${PROJECT_BINARY_DIR}/${name}\")\n")
    else()
        set(tested OFF)
    endif()
    set(arguments
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_TESTING=${tested}
        -DSCORES_DEVELOPER_BUILD=${tested}
        -DSCORES_PACKAGE_MAINTAINER=${SCORES_PACKAGE_MAINTAINER}
        # Each tree packs in its own folder, so trees packed at once do not
        # share CPack's work files, and writes its package here.
        -DCPACK_OUTPUT_FILE_PREFIX=${PROJECT_BINARY_DIR}
        ${tree_OPTIONS})
    if(tree_TOOLCHAIN)
        list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${tree_TOOLCHAIN})
    endif()
    ExternalProject_Add(${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${PROJECT_BINARY_DIR}/${name}
        CMAKE_ARGS ${arguments}
        BUILD_ALWAYS ON
        # A zip holds its files' times as local time, so it is packed in UTC;
        # the tarballs and the zip hold their files' owners, so it is packed
        # under fakeroot, which makes them root's whoever builds.
        INSTALL_COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${FAKEROOT_EXECUTABLE}
                        ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake -B <BINARY_DIR>)
endfunction()

# CTest reads the tested trees' tests from this file, once they are built.
set(tested_trees ${PROJECT_BINARY_DIR}/tested-trees.cmake)
file(WRITE ${tested_trees} "")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tested_trees})

include(${PROJECT_SOURCE_DIR}/cmake/Architectures.cmake)
find_program(DPKG_DEB_EXECUTABLE NAMES dpkg-deb REQUIRED)
find_program(FAKEROOT_EXECUTABLE NAMES fakeroot REQUIRED)
find_program(LINTIAN_EXECUTABLE NAMES lintian REQUIRED)
find_program(MINGW_OBJDUMP_EXECUTABLE NAMES i686-w64-mingw32-objdump REQUIRED)
find_program(READELF_EXECUTABLE NAMES readelf REQUIRED)
enable_testing()

set(stem ${PROJECT_BINARY_DIR}/${PROJECT_NAME})
scores_release_tree(windows-x86 TESTED TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake)
add_test(NAME Package.windows.ZipHoldsTheProgram
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-zip
            ${CMAKE_COMMAND} ${MINGW_OBJDUMP_EXECUTABLE} ${stem}-${PROJECT_VERSION}-win32.zip)

# For each Linux architecture, the Debian package of the dynamically linked
# program and the portable tarball of the static one. This tree's own program
# is the build machine's Debian package; every other architecture is
# cross-built, and its programs run under qemu-user.
set(SCORES_RELEASE_ARCHITECTURES ${SCORES_ARCHITECTURE_NAMES} CACHE STRING
    "The Linux architectures the package workflow makes packages for")
foreach(architecture IN LISTS SCORES_RELEASE_ARCHITECTURES)
    scores_architecture(${architecture})
    if(architecture STREQUAL SCORES_DEBIAN_ARCHITECTURE)
        set(toolchain)
        set(options)
        set(dynamic_emulator)
        set(static_emulator)
    else()
        set(toolchain TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/linux-cross.cmake)
        set(options -DSCORES_DEBIAN_ARCHITECTURE=${architecture})
        find_program(QEMU_${architecture} NAMES ${SCORES_QEMU} REQUIRED)
        set(static_emulator ${QEMU_${architecture}})
        set(dynamic_emulator ${QEMU_${architecture}} -L /usr/${SCORES_TRIPLET})
        scores_release_tree(debian-${architecture} TESTED ${toolchain} OPTIONS ${options})
    endif()
    scores_release_tree(linux-${architecture} ${toolchain} OPTIONS ${options} -DSCORES_PORTABLE=ON)

    set(debian_package ${stem}_${PROJECT_VERSION}_${architecture}.deb)
    add_test(NAME Package.${architecture}.DebianPackageRunsTheSample
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-deb ${DPKG_DEB_EXECUTABLE} ${READELF_EXECUTABLE}
                ${architecture} ${SCORES_MACHINE} ${SCORES_LIBC_FLOOR} ${debian_package} ${dynamic_emulator})
    # Every tag fails, down to the pedantic, informational and experimental ones.
    add_test(NAME Package.${architecture}.DebianPackagePassesLintian
        COMMAND ${LINTIAN_EXECUTABLE} --fail-on error,warning,info,pedantic,experimental
                --pedantic --display-info --display-experimental ${debian_package})
    set(static_link static)
    if(architecture IN_LIST SCORES_STATIC_PIE_ARCHITECTURES)
        set(static_link static-pie)
    endif()
    add_test(NAME Package.${architecture}.PortableTarballRunsTheSample
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-tarball ${READELF_EXECUTABLE} ${SCORES_MACHINE}
                ${static_link} ${stem}-${PROJECT_VERSION}-linux-${architecture}.tar.gz ${static_emulator})
endforeach()

# The WASI module as it is, and the web page's zip from the tree's CPack.
scores_release_tree(wasi TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake)
set(wasi_module ${stem}-${PROJECT_VERSION}-wasi.wasm)
ExternalProject_Add_Step(wasi module
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/scores.wasm ${wasi_module}
    DEPENDEES install
    BYPRODUCTS ${wasi_module})
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
find_program(CHROMIUM_EXECUTABLE NAMES chromium chromium-browser REQUIRED)
find_program(FIREFOX_EXECUTABLE NAMES firefox-esr firefox REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/BrowserModules.cmake)
add_test(NAME Package.web.InstallBrowserTestModules
    COMMAND ${PROJECT_SOURCE_DIR}/tests/browser/install ${SCORES_BROWSER_MODULES})
set_tests_properties(Package.web.InstallBrowserTestModules PROPERTIES FIXTURES_SETUP package_browser_modules)
add_test(NAME Package.web.ZipServesThePage
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-web-zip ${CMAKE_COMMAND} ${NODE_EXECUTABLE}
            ${SCORES_BROWSER_MODULES} ${stem}-${PROJECT_VERSION}-web.zip ${wasi_module}
            chromium=${CHROMIUM_EXECUTABLE} firefox=${FIREFOX_EXECUTABLE})
set_tests_properties(Package.web.ZipServesThePage PROPERTIES FIXTURES_REQUIRED package_browser_modules TIMEOUT 120)
