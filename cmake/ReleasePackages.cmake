# SPDX-License-Identifier: MIT
# Every release package from one build tree. The Debian source package and
# each architecture's Debian package are made the Debian way, by
# dpkg-buildpackage on debian/ (packaging/debian-packages): natively, and
# with -a ARCH for the others, whose tests run inside those builds under
# qemu-user, through the tests' emulator seam (the harness's own tests skip
# there). Release trees inside this one, built from the same source, make the
# Windows zip (a development build, whose tests run here under wine, those
# that need a POSIX system skipping), the portable Linux tarballs, the WASI
# module and the web page's zip. The tests
# here check the packages as users receive them, and SHA256SUMS lists every
# release file in this folder.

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
find_program(DPKG_EXECUTABLE NAMES dpkg REQUIRED)
find_program(DPKG_DEB_EXECUTABLE NAMES dpkg-deb REQUIRED)
find_program(DPKG_BUILDPACKAGE_EXECUTABLE NAMES dpkg-buildpackage REQUIRED)
find_program(GIT_EXECUTABLE NAMES git REQUIRED)
find_program(FAKEROOT_EXECUTABLE NAMES fakeroot REQUIRED)
find_program(LINTIAN_EXECUTABLE NAMES lintian REQUIRED)
find_program(MINGW_OBJDUMP_EXECUTABLE NAMES i686-w64-mingw32-objdump REQUIRED)
find_program(READELF_EXECUTABLE NAMES readelf REQUIRED)
enable_testing()

# This machine's Debian architecture, whose Debian package is built natively.
execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
    OUTPUT_VARIABLE native_architecture OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${DPKG_EXECUTABLE} --print-foreign-architectures
    OUTPUT_VARIABLE foreign_architectures OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" foreign_architectures "${foreign_architectures}")

set(stem ${PROJECT_BINARY_DIR}/${PROJECT_NAME})
# lintian fails on errors and warnings, and shows every other tag, down to
# the pedantic, informational and experimental ones.
set(lintian ${LINTIAN_EXECUTABLE} --fail-on error,warning --pedantic --display-info --display-experimental)

scores_release_tree(windows-x86 TESTED TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake)
add_test(NAME Package.windows.ZipHoldsTheProgram
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-zip
            ${CMAKE_COMMAND} ${MINGW_OBJDUMP_EXECUTABLE} ${stem}-${PROJECT_VERSION}-win32.zip)
set(release_files ${stem}-${PROJECT_VERSION}-win32.zip)

# For each Linux architecture that this Debian release has the cross
# compiler of (its row in cmake/Architectures.cmake), the Debian package of
# the dynamically linked program and the portable tarball of the static one.
# A Debian package is made for each architecture whose C library the release
# has and dpkg here has too (the Prerequisites add every one the archive
# gives); every other architecture is cross-built, and its programs run under
# qemu-user. An architecture left out is named where the made ones are: in
# the build's lines beside each made .deb, and as skipped tests in the tests'
# summary, with why.
set(SCORES_RELEASE_ARCHITECTURES ${SCORES_ARCHITECTURE_NAMES} CACHE STRING
    "The Linux architectures the package workflow makes packages for")
set(built_architectures)
set(debian_architectures ${native_architecture})
set(not_built)

# scores_not_built(ARCH WHAT REASON TEST...): says that ARCH's WHAT is not
# made, and why, at configure, in the build (not_built) and as the skipped
# tests Package.ARCH.TEST.
function(scores_not_built architecture what reason)
    message(STATUS "No ${what} for ${architecture}: ${reason}")
    set(not_built ${not_built} COMMAND ${CMAKE_COMMAND} -E echo
        "debian-packages: NOT BUILT: ${architecture}, no ${what}: ${reason}" PARENT_SCOPE)
    foreach(test IN LISTS ARGN)
        add_test(NAME Package.${architecture}.${test}
            COMMAND ${CMAKE_COMMAND} -E echo "Skipped: no ${architecture} ${what}: ${reason}")
        set_tests_properties(Package.${architecture}.${test} PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped: no ")
    endforeach()
endfunction()

foreach(architecture IN LISTS SCORES_RELEASE_ARCHITECTURES)
    scores_architecture(${architecture})
    set(emulator)
    set(toolchain)
    if(NOT architecture STREQUAL native_architecture)
        if(SCORES_NO_COMPILER)
            scores_not_built(${architecture} "tarball or .deb" "${SCORES_NO_COMPILER}"
                PortableTarballRunsTheSample DebianPackageRunsTheSample)
            continue()
        endif()
        set(toolchain TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/linux-cross.cmake)
        # Both the static program and the Debian package's run under it, the
        # latter with the architecture's own Debian C library, libc6:ARCH,
        # beside this machine's.
        find_program(QEMU_${architecture} NAMES ${SCORES_QEMU} REQUIRED)
        set(emulator ${QEMU_${architecture}})
    endif()
    list(APPEND built_architectures ${architecture})
    scores_release_tree(linux-${architecture} ${toolchain}
        OPTIONS -DSCORES_DEBIAN_ARCHITECTURE=${architecture} -DSCORES_PORTABLE=ON)
    set(static_link static)
    if(architecture IN_LIST SCORES_STATIC_PIE_ARCHITECTURES)
        set(static_link static-pie)
    endif()
    set(tarball ${stem}-${PROJECT_VERSION}-linux-${architecture}.tar.gz)
    add_test(NAME Package.${architecture}.PortableTarballRunsTheSample
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-tarball ${READELF_EXECUTABLE} ${SCORES_MACHINE}
                ${static_link} ${tarball} ${emulator})
    list(APPEND release_files ${tarball})

    if(NOT architecture STREQUAL native_architecture)
        if(SCORES_NO_LIBRARY)
            scores_not_built(${architecture} .deb "${SCORES_NO_LIBRARY}" DebianPackageRunsTheSample)
            continue()
        elseif(NOT architecture IN_LIST foreign_architectures)
            scores_not_built(${architecture} .deb "dpkg here has no ${architecture} architecture (the \
prerequisites-architectures block adds each one whose C library this Debian release's archive gives)"
                DebianPackageRunsTheSample)
            continue()
        endif()
        list(APPEND debian_architectures ${architecture})
    endif()
    set(debian_package ${stem}_${PROJECT_VERSION}_${architecture}.deb)
    add_test(NAME Package.${architecture}.DebianPackageRunsTheSample
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-deb ${DPKG_DEB_EXECUTABLE} ${READELF_EXECUTABLE}
                ${architecture} ${SCORES_MACHINE} ${SCORES_LIBC_FLOOR} ${debian_package} ${emulator})
    add_test(NAME Package.${architecture}.DebianPackagePassesLintian COMMAND ${lintian} ${debian_package})
    list(APPEND release_files ${debian_package})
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
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-web-zip ${CMAKE_COMMAND} ${NODE_EXECUTABLE}
            ${SCORES_BROWSER_MODULES} ${stem}-${PROJECT_VERSION}-web.zip ${wasi_module}
            chromium=${CHROMIUM_EXECUTABLE} firefox=${FIREFOX_EXECUTABLE})
set_tests_properties(Package.web.ZipServesThePage PROPERTIES FIXTURES_REQUIRED package_browser_modules TIMEOUT 120)
list(APPEND release_files ${wasi_module} ${stem}-${PROJECT_VERSION}-web.zip)

# The source package and the Debian packages. Each build's own test suite
# runs inside it unless DEB_BUILD_OPTIONS says nocheck.
add_custom_target(debian_packages ALL
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/debian-packages
            ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${debian_architectures}
    ${not_built}
    COMMENT "Building the Debian source package and the Debian packages for ${debian_architectures}"
    USES_TERMINAL
    VERBATIM)
set(source_package ${stem}_${PROJECT_VERSION}.dsc)
list(APPEND release_files ${source_package} ${stem}_${PROJECT_VERSION}.tar.xz)
# The source package and the native build's, through the record that lists them.
add_test(NAME Package.source.PassesLintian
    COMMAND ${lintian} ${PROJECT_BINARY_DIR}/debian/${native_architecture}/${PROJECT_NAME}_${PROJECT_VERSION}_${native_architecture}.changes)

# SHA256SUMS: every release file in this folder, whichever target put it
# there; such a target adds itself to the dependencies of checksums.
add_custom_target(checksums ALL
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/packaging/checksums.cmake
    COMMENT "Writing SHA256SUMS"
    VERBATIM)
add_dependencies(checksums debian_packages windows-x86 wasi)
foreach(architecture IN LISTS built_architectures)
    add_dependencies(checksums linux-${architecture})
endforeach()
add_test(NAME Package.ChecksumsListEveryReleaseFile
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packages/check-checksums ${PROJECT_BINARY_DIR}/SHA256SUMS ${release_files})
