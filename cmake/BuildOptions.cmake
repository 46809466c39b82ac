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

# Debian's hardening, as dpkg-buildflags gives it with hardening=+all:
# fortified C library calls, a stack protector, relocations made read-only
# and bound at start-up, and a position-independent executable. Fortifying
# needs an optimized build, so the Debug build of the tests goes without;
# set these lists empty, or to other flags, to override. On Windows the stack
# protector would bring in ADVAPI32.dll for its random guard, so the program
# goes without it there; the PE equivalents of the rest are address-space
# randomization and a non-executable stack and heap.
if(MINGW)
    set(hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    set(hardening_link -Wl,--dynamicbase -Wl,--nxcompat)
    # No link time in the program's header, so the same source gives the same bytes.
    target_link_options(scores_build_options INTERFACE -Wl,--no-insert-timestamp)
else()
    set(hardening_compile -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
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
