# SPDX-License-Identifier: MIT
# The project's build rules, shared by the program and its tests, which are
# also built on their own for a cross-built program.

# C++17 unless the caller asks for another standard.
if(NOT DEFINED CMAKE_CXX_STANDARD)
    set(CMAKE_CXX_STANDARD 17)
endif()
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(SCORES_DEVELOPER_BUILD
    "Strict warnings as errors; AddressSanitizer, UndefinedBehaviorSanitizer and clang-tidy on native builds"
    OFF)

# Every target of the project links this, so the development build holds the
# program and its tests to the same rules.
add_library(scores_build_options INTERFACE)
if(SCORES_DEVELOPER_BUILD)
    target_compile_options(scores_build_options INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wformat=2 -Werror)
    # Only on the host: MinGW has no sanitizer runtimes, and
    # AddressSanitizer's shadow memory does not fit under qemu-user.
    if(NOT CMAKE_CROSSCOMPILING)
        target_compile_options(scores_build_options INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(scores_build_options INTERFACE -fsanitize=address,undefined)
    endif()
endif()

# Debian's hardening: what the build machine's dpkg-buildflags gives Debian's
# own packages with hardening=+all, so a release is hardened as the Debian
# release that builds it hardens its packages (Debian 12: fortified C library
# calls, a stack protector, format-string checks, read-only relocations bound
# at start-up; Debian 13 adds stack-clash protection and, on amd64,
# control-flow protection). Only the hardening is taken: the build type
# chooses optimization and debug information (-O2 -g are stripped, and
# DEB_BUILD_OPTIONS, a package builder's choice of those, is not passed on),
# and the reproducibility flags are left out (-ffile-prefix-map would name the
# directory CMake was started in; the packages are the same bytes without
# it, as ci/reproducible checks). Cross and Windows builds, and machines
# without dpkg-buildflags, take a fixed set, Debian 12's, which every
# toolchain here supports. Fortifying needs an optimized build, so the Debug
# build of the tests goes without. Set the two cache lists below empty, or to
# other flags, to override. On Windows the stack protector would bring in
# ADVAPI32.dll for its random guard, so the program goes without it there;
# the PE equivalents of the rest are address-space randomization and a
# non-executable stack and heap.
find_program(DPKG_BUILDFLAGS_EXECUTABLE NAMES dpkg-buildflags)
mark_as_advanced(DPKG_BUILDFLAGS_EXECUTABLE)
if(MINGW)
    set(hardening_compile -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security)
    set(hardening_link -Wl,--dynamicbase -Wl,--nxcompat)
    # No link time in the program's header, so the same source gives the same bytes.
    target_link_options(scores_build_options INTERFACE -Wl,--no-insert-timestamp)
elseif(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    # A WebAssembly module's code, call stack and return addresses lie outside
    # the memory it can write, and wasi-libc has no fortified calls: only the
    # format checks apply.
    set(hardening_compile -Wformat -Werror=format-security)
    set(hardening_link)
elseif(DPKG_BUILDFLAGS_EXECUTABLE AND NOT CMAKE_CROSSCOMPILING)
    foreach(flags IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env --unset=DEB_BUILD_OPTIONS
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
                ${DPKG_BUILDFLAGS_EXECUTABLE} --get ${flags}
            OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "${DPKG_BUILDFLAGS_EXECUTABLE} --get ${flags} failed")
        endif()
        separate_arguments(debian_${flags} UNIX_COMMAND "${value}")
    endforeach()
    set(hardening_compile ${debian_CPPFLAGS} ${debian_CXXFLAGS})
    set(hardening_link ${debian_LDFLAGS})
else()
    set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
endif()
# A compiler that fortifies by default (Ubuntu's does, at level 3) would warn
# that the level is defined again.
if(hardening_compile MATCHES "-D_FORTIFY_SOURCE")
    list(PREPEND hardening_compile -U_FORTIFY_SOURCE)
endif()
# A WASI command module is not relocated: it has no PIE.
if(NOT MINGW AND NOT CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
set(SCORES_HARDENING_COMPILE_OPTIONS "${hardening_compile}" CACHE STRING
    "Hardening flags for the compiler in optimized builds")
set(SCORES_HARDENING_LINK_OPTIONS "${hardening_link}" CACHE STRING
    "Hardening flags for the linker in optimized builds")
target_compile_options(scores_build_options INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:${SCORES_HARDENING_COMPILE_OPTIONS}>")
target_link_options(scores_build_options INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:${SCORES_HARDENING_LINK_OPTIONS}>")
