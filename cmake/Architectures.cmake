# SPDX-License-Identifier: MIT
# The Linux architectures the project builds for, by Debian's name: the GNU
# triplet of Debian's cross compiler (package g++-<triplet>), the qemu-user
# program that runs its programs here, the Machine that readelf -h names, and
# the Debian releases whose archive has its cross compiler, then those whose
# archive has its own C library (libc6-dev:<arch>, which its .deb is built
# with). A range of releases is FIRST- (that one and every later one, testing
# and unstable too) or FIRST-LAST.
# A new architecture is one more row here: the linux-cross preset takes any
# of them (SCORES_ARCH), and the package workflow and the architectures block
# of docs/building.md take each one the building release has, and name the
# others, saying what the release lacks. The block reads the table through
# this file run as a script (at its end):
# Usage: cmake -D LIST=compilers|libraries [-D NATIVE=ARCH] -P cmake/Architectures.cmake
set(SCORES_ARCHITECTURES
    "amd64|x86_64-linux-gnu|qemu-x86_64|Advanced Micro Devices X86-64|12-|12-"
    "arm64|aarch64-linux-gnu|qemu-aarch64|AArch64|12-|12-"
    "armel|arm-linux-gnueabi|qemu-arm|ARM|12-|12-13"
    "armhf|arm-linux-gnueabihf|qemu-arm|ARM|12-|12-"
    "i386|i686-linux-gnu|qemu-i386|Intel 80386|12-|12-"
    "loong64|loongarch64-linux-gnu|qemu-loongarch64|LoongArch|13-|14-"
    "ppc64el|powerpc64le-linux-gnu|qemu-ppc64le|PowerPC64|12-|12-"
    "riscv64|riscv64-linux-gnu|qemu-riscv64|RISC-V|12-|13-"
    "s390x|s390x-linux-gnu|qemu-s390x|IBM S/390|12-|12-")

# The newest C library that a Debian package may depend on, whichever Debian
# release builds it, so that every .deb installs on Debian 12 (glibc 2.36) and
# Ubuntu 22.04 (2.35): the package checks fail a .deb that asks for more, and
# a document test holds the documents to this figure.
set(SCORES_LIBC_FLOOR 2.34)

# Their names alone: amd64, arm64...
set(SCORES_ARCHITECTURE_NAMES)
foreach(row IN LISTS SCORES_ARCHITECTURES)
    string(REGEX REPLACE "[|].*" "" name "${row}")
    list(APPEND SCORES_ARCHITECTURE_NAMES ${name})
endforeach()

# The architectures whose portable program is a static PIE, so that address
# randomisation covers it too: those whose cross C library has its start file
# (rcrt1.o) on every release that builds them. Elsewhere Debian 12's has none
# (Debian 13's has one for riscv64 and s390x too), and the program is linked
# -static.
set(SCORES_STATIC_PIE_ARCHITECTURES amd64 arm64 i386 loong64)

# The Debian release that builds here, which the rows' ranges are read
# against: /etc/os-release's number, or "testing" for a Debian that has none
# yet (testing, unstable), which is later than every numbered one. Empty
# where the system is not Debian: no range applies, and every architecture
# is built. -DSCORES_DEBIAN_RELEASE=13 reads the table as Debian 13 would.
# (Read by hand: CMake 3.18, the plain build's floor, cannot query it.)
if(NOT DEFINED SCORES_DEBIAN_RELEASE)
    set(SCORES_DEBIAN_RELEASE)
    set(os_release)
    if(EXISTS /etc/os-release)
        file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID)=")
    endif()
    if(os_release MATCHES "(^|;)ID=\"?debian\"?(;|$)")
        set(SCORES_DEBIAN_RELEASE testing)
        if(os_release MATCHES "(^|;)VERSION_ID=\"?([0-9]+)\"?(;|$)")
            set(SCORES_DEBIAN_RELEASE ${CMAKE_MATCH_2})
        endif()
    endif()
endif()

# scores_lacks(RANGE WHAT PACKAGE VARIABLE): sets VARIABLE, where this release
# is not in RANGE, to a sentence that says it has no WHAT, and which have
# PACKAGE; otherwise to nothing.
function(scores_lacks range what package variable)
    if(NOT range MATCHES "^([0-9]+)-([0-9]*)$")
        message(FATAL_ERROR "'${range}' in cmake/Architectures.cmake is not a range of releases (12- or 12-13).")
    endif()
    set(first ${CMAKE_MATCH_1})
    set(last ${CMAKE_MATCH_2})
    set(lacks OFF)
    if(SCORES_DEBIAN_RELEASE STREQUAL "testing")
        set(lacks ${last})
    elseif(NOT SCORES_DEBIAN_RELEASE STREQUAL "")
        if(SCORES_DEBIAN_RELEASE VERSION_LESS first OR (last AND SCORES_DEBIAN_RELEASE VERSION_GREATER last))
            set(lacks ON)
        endif()
    endif()
    set(${variable} PARENT_SCOPE)
    if(lacks)
        set(releases "Debian ${first} and later")
        if(last STREQUAL first)
            set(releases "Debian ${first} alone")
        elseif(last)
            set(releases "Debian ${first} to ${last}")
        endif()
        set(${variable} "Debian ${SCORES_DEBIAN_RELEASE} has no ${what} (${package} is in ${releases})" PARENT_SCOPE)
    endif()
endfunction()

# scores_architecture(ARCH): sets SCORES_TRIPLET, SCORES_QEMU and
# SCORES_MACHINE for the Debian architecture ARCH; SCORES_COMPILER, the
# package of its cross compiler; and SCORES_NO_COMPILER and
# SCORES_NO_LIBRARY, empty where this release has its cross compiler and its
# C library, otherwise why not.
function(scores_architecture arch)
    foreach(row IN LISTS SCORES_ARCHITECTURES)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 name)
        if(name STREQUAL arch)
            list(GET fields 1 triplet)
            list(GET fields 2 qemu)
            list(GET fields 3 machine)
            list(GET fields 4 compiler_releases)
            list(GET fields 5 library_releases)
            # A package name has no underscore: x86_64's is g++-x86-64-linux-gnu.
            string(REPLACE "_" "-" compiler g++-${triplet})
            scores_lacks(${compiler_releases} "${arch} cross compiler" ${compiler} no_compiler)
            scores_lacks(${library_releases} "${arch} C library" libc6-dev:${arch} no_library)
            if(no_compiler)
                set(no_library "${no_compiler}")
            endif()
            set(SCORES_TRIPLET ${triplet} PARENT_SCOPE)
            set(SCORES_QEMU ${qemu} PARENT_SCOPE)
            set(SCORES_MACHINE "${machine}" PARENT_SCOPE)
            set(SCORES_COMPILER ${compiler} PARENT_SCOPE)
            set(SCORES_NO_COMPILER "${no_compiler}" PARENT_SCOPE)
            set(SCORES_NO_LIBRARY "${no_library}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "'${arch}' is not one of the architectures in cmake/Architectures.cmake.")
endfunction()

# scores_cross_architecture(): scores_architecture for the cross build's
# SCORES_DEBIAN_ARCHITECTURE, stopping with one message where it names none,
# or one this release has no cross compiler for. cmake/linux-cross.cmake
# calls it, and CMakeLists.txt before project(): a refusal in the toolchain
# file, which project() reads, is followed by CMake's own errors on the
# compilers it then lacks.
macro(scores_cross_architecture)
    if(NOT SCORES_DEBIAN_ARCHITECTURE)
        message(FATAL_ERROR "Name the architecture: SCORES_ARCH=arm64 cmake --workflow --preset linux-cross, "
                            "or -DSCORES_DEBIAN_ARCHITECTURE=arm64 without the preset.")
    endif()
    scores_architecture("${SCORES_DEBIAN_ARCHITECTURE}")
    if(SCORES_NO_COMPILER)
        message(FATAL_ERROR "${SCORES_NO_COMPILER}: this release cannot build for ${SCORES_DEBIAN_ARCHITECTURE}.")
    endif()
endmacro()

# cmake -D LIST=compilers|libraries -P cmake/Architectures.cmake prints, on
# one line, the cross compilers' packages or the names of the architectures
# whose C library this release has, of every architecture but this machine's
# (dpkg's, or -D NATIVE=ARCH), and names each one it leaves out, and why, on
# standard error. The architectures block of docs/building.md installs them.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED NATIVE)
        execute_process(COMMAND dpkg --print-architecture
            OUTPUT_VARIABLE NATIVE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(listed)
    foreach(name IN LISTS SCORES_ARCHITECTURE_NAMES)
        scores_architecture(${name})
        if(name STREQUAL NATIVE)
            continue()
        elseif(LIST STREQUAL "compilers")
            if(SCORES_NO_COMPILER)
                message(NOTICE "${SCORES_NO_COMPILER}, so no ${name} program is built here.")
            else()
                list(APPEND listed ${SCORES_COMPILER})
            endif()
        elseif(LIST STREQUAL "libraries")
            if(SCORES_NO_LIBRARY)
                message(NOTICE "${SCORES_NO_LIBRARY}, so no ${name} .deb is made here.")
            else()
                list(APPEND listed ${name})
            endif()
        else()
            message(FATAL_ERROR "Usage: cmake -D LIST=compilers|libraries [-D NATIVE=ARCH] -P ${CMAKE_CURRENT_LIST_FILE}")
        endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${listed})
endif()
