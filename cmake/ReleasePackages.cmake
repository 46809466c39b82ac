# Both release packages from one build tree: this tree's program goes into the
# Debian package, and a cross-built tree inside it makes the Windows zip. The
# tests here check the packages as users receive them.

if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "SCORES_RELEASE_PACKAGES is for the native build, "
                        "which cross-builds the Windows program itself.")
endif()

include(ExternalProject)
ExternalProject_Add(windows_zip
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/windows-x86
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DBUILD_TESTING=OFF
    BUILD_ALWAYS ON
    # The zip lands beside the Debian package.
    INSTALL_COMMAND ${CMAKE_CPACK_COMMAND} --config <BINARY_DIR>/CPackConfig.cmake -B ${PROJECT_BINARY_DIR})

find_program(DPKG_EXECUTABLE NAMES dpkg REQUIRED)
find_program(DPKG_DEB_EXECUTABLE NAMES dpkg-deb REQUIRED)
find_program(LINTIAN_EXECUTABLE NAMES lintian REQUIRED)
find_program(MINGW_OBJDUMP_EXECUTABLE NAMES i686-w64-mingw32-objdump REQUIRED)
execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
    OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
set(debian_package ${PROJECT_BINARY_DIR}/${PROJECT_NAME}_${PROJECT_VERSION}_${architecture}.deb)
set(windows_zip ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-win32.zip)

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
