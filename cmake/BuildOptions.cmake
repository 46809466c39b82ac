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
# GCC's options, which Clang takes too. No build of the project uses a
# compiler that takes other options (clang-cl's are MSVC's), so the
# development build, whose strict warnings are these options, refuses one.
set(gnu_options OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$"
   AND NOT CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(gnu_options ON)
endif()
if(SCORES_DEVELOPER_BUILD AND NOT gnu_options)
    message(FATAL_ERROR "The development build (SCORES_DEVELOPER_BUILD) takes GCC's options, which "
                        "${CMAKE_CXX_COMPILER_ID} does not: use GCC or Clang, or configure without it.")
elseif(SCORES_DEVELOPER_BUILD)
    target_compile_options(scores_build_options INTERFACE
        -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wformat=2 -Werror)
    # Only on the host: MinGW has no sanitizer runtimes, and
    # AddressSanitizer's shadow memory does not fit under qemu-user.
    if(NOT CMAKE_CROSSCOMPILING)
        # A variable read before it is set holds a pattern rather than the
        # zeros a fresh stack happens to hold, so a test sees it.
        target_compile_options(scores_build_options INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
            -ftrivial-auto-var-init=pattern)
        target_link_options(scores_build_options INTERFACE -fsanitize=address,undefined)
    endif()
endif()

# Debian's hardening in optimized builds, as docs/building.md (Hardening)
# explains: the build machine's dpkg-buildflags with hardening=+all, its -O2 -g
# and reproducibility flags left out; Debian 12's set where there is no
# dpkg-buildflags, for cross builds and, for what they take, for other
# compilers of GCC's kind; MinGW's own set on Windows; nothing for compilers
# that take other options. The two cache lists below override it.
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
elseif(gnu_options AND DPKG_BUILDFLAGS_EXECUTABLE AND NOT CMAKE_CROSSCOMPILING)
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
elseif(gnu_options)
    set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
    # ELF's linkers only: macOS's takes no -z.
    set(hardening_link)
    if(NOT APPLE)
        set(hardening_link -Wl,-z,relro -Wl,-z,now)
    endif()
else()
    set(hardening_compile)
    set(hardening_link)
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
