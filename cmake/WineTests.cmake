# SPDX-License-Identifier: MIT
# Tests of the cross-built Windows program. The test runner is a host program,
# so it is built as a project of its own with the host's compiler; it starts
# scores.exe under wine and expects CR LF line ends.

find_program(WINE_EXECUTABLE NAMES wine REQUIRED)
find_program(WINESERVER_EXECUTABLE NAMES wineserver REQUIRED)

include(ExternalProject)
set(host_tests_dir ${CMAKE_BINARY_DIR}/host-tests)
ExternalProject_Add(host_tests
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests
    BINARY_DIR ${host_tests_dir}
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Debug
        -DSCORES_DEVELOPER_BUILD=${SCORES_DEVELOPER_BUILD}
        -DSCORES_PROGRAM=$<TARGET_FILE:scores>
        -DSCORES_LINE_END=CRLF
        -DSCORES_EMULATOR=${WINE_EXECUTABLE}
        -DSCORES_WINESERVER=${WINESERVER_EXECUTABLE}
        -DSCORES_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS scores)

# CTest in this tree runs the runner's tests as its own, once they are built.
set(host_tests_include ${CMAKE_BINARY_DIR}/host-tests-include.cmake)
file(WRITE ${host_tests_include}
    "if(EXISTS \"${host_tests_dir}/CTestTestfile.cmake\")\n"
    "    include(\"${host_tests_dir}/CTestTestfile.cmake\")\n"
    "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${host_tests_include})

add_test(NAME Windows.ImportsOnlySystemDlls
    COMMAND ${PROJECT_SOURCE_DIR}/tests/check-imports ${CMAKE_OBJDUMP} $<TARGET_FILE:scores>)
