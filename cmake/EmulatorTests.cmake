# SPDX-License-Identifier: MIT
# Tests of a program that runs under an emulator. The test runner is a host
# program, so it is built as a project of its own with the host's compiler,
# and it starts the program through the emulator: wine for the Windows
# program, which writes CR LF line ends, the toolchain's qemu-user for Linux
# on another processor, or SCORES_EMULATOR (valgrind) for this machine's.

if(WIN32)
    find_program(WINE_EXECUTABLE NAMES wine REQUIRED)
    find_program(WINESERVER_EXECUTABLE NAMES wineserver REQUIRED)
    set(emulator ${WINE_EXECUTABLE})
    set(test_prefix windows-x86.)
    set(platform_arguments
        -DSCORES_LINE_END:STRING=CRLF
        -DSCORES_WINESERVER:FILEPATH=${WINESERVER_EXECUTABLE}
        -DSCORES_WINEPREFIX:PATH=${CMAKE_BINARY_DIR}/wineprefix
        -DSCORES_CONSOLE_DRIVER:FILEPATH=$<TARGET_FILE:console_driver>)
    # The console tests' driver, a Windows program too, which the runner
    # starts under wine to run the program at a console of its own.
    add_executable(console_driver tests/console-driver.cpp)
    target_link_libraries(console_driver PRIVATE scores_build_options)
    target_link_options(console_driver PRIVATE -static -municode)
    # A test tool, never released, goes without fortified calls: MinGW's
    # library of them would bring in ADVAPI32.dll. A source's options come
    # after the hardening flags.
    set_source_files_properties(tests/console-driver.cpp PROPERTIES COMPILE_OPTIONS -U_FORTIFY_SOURCE)
else()
    if(SCORES_EMULATOR)
        set(emulator ${SCORES_EMULATOR})
    elseif(CMAKE_CROSSCOMPILING_EMULATOR)
        set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    elseif(SCORES_DEBIAN_ARCHITECTURE)
        # A cross build with no toolchain file of ours, as debhelper makes
        # one: the architecture's qemu-user, and its C library the one that
        # Debian installs beside this machine's (libc6:ARCH), where the
        # program's loader finds it. A Debian cross build installs qemu-user
        # only under the cross build profile; without it, the program is
        # built and packaged and its tests are skipped, saying so.
        include(${PROJECT_SOURCE_DIR}/cmake/Architectures.cmake)
        scores_architecture(${SCORES_DEBIAN_ARCHITECTURE})
        find_program(EMULATOR_EXECUTABLE NAMES ${SCORES_QEMU})
        if(NOT EMULATOR_EXECUTABLE)
            message(WARNING "${SCORES_QEMU} (qemu-user) is not installed, so the ${SCORES_DEBIAN_ARCHITECTURE} "
                            "program's tests are skipped: install qemu-user to run them under it.")
            return()
        endif()
        set(emulator ${SCORES_QEMU})
    else()
        message(FATAL_ERROR "No emulator runs this ${CMAKE_SYSTEM_PROCESSOR} program here: set "
                            "CMAKE_CROSSCOMPILING_EMULATOR, or configure with -DBUILD_TESTING=OFF.")
    endif()
    # The runner starts the emulator by its full path, with its arguments.
    list(POP_FRONT emulator emulator_name)
    find_program(EMULATOR_EXECUTABLE NAMES ${emulator_name} REQUIRED)
    list(PREPEND emulator ${EMULATOR_EXECUTABLE})
    set(test_prefix ${SCORES_DEBIAN_ARCHITECTURE}.)
    if(NOT SCORES_DEBIAN_ARCHITECTURE)
        set(test_prefix ${CMAKE_SYSTEM_PROCESSOR}.)
    endif()
    set(platform_arguments)
    # wasi-libc, as musl does, keeps 8 bytes of a buffer it is given for the
    # characters pushed back, and reads a file in blocks of the rest.
    if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
        list(APPEND platform_arguments -DSCORES_INPUT_BLOCK:STRING=65528)
    endif()
endif()

include(ExternalProject)
set(host_tests_dir ${CMAKE_BINARY_DIR}/host-tests)
ExternalProject_Add(host_tests
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests
    BINARY_DIR ${host_tests_dir}
    # The compiler flags in the environment (a Debian package build's) are
    # for the program's processor, which need not be this one.
    CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CPPFLAGS --unset=CXXFLAGS --unset=LDFLAGS
                  ${CMAKE_COMMAND}
    # The emulator is a command of several words, a list, which the initial
    # cache keeps whole.
    CMAKE_CACHE_ARGS
        -DCMAKE_BUILD_TYPE:STRING=Debug
        -DSCORES_DEVELOPER_BUILD:BOOL=${SCORES_DEVELOPER_BUILD}
        -DSCORES_PROGRAM:FILEPATH=$<TARGET_FILE:scores>
        -DSCORES_EMULATOR:STRING=${emulator}
        -DSCORES_TEST_PREFIX:STRING=${test_prefix}
        -DSCORES_COUNT_PROGRAMS:STRING=${SCORES_COUNT_PROGRAMS}
        ${platform_arguments}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    DEPENDS scores ${count_variants})

# CTest in this tree runs the runner's tests as its own, once they are built.
set(host_tests_include ${CMAKE_BINARY_DIR}/host-tests-include.cmake)
file(WRITE ${host_tests_include}
    "if(EXISTS \"${host_tests_dir}/CTestTestfile.cmake\")\n"
    "    include(\"${host_tests_dir}/CTestTestfile.cmake\")\n"
    "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${host_tests_include})

if(WIN32)
    add_dependencies(host_tests console_driver)
    add_test(NAME ${test_prefix}ImportsOnlySystemDlls
        COMMAND ${PROJECT_SOURCE_DIR}/tests/check-imports ${CMAKE_OBJDUMP}
            $<TARGET_FILE:scores> $<TARGET_FILE:console_driver>)
endif()
