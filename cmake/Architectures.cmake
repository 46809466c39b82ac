# SPDX-License-Identifier: MIT
# The Linux architectures the project builds for, by Debian's name: the GNU
# triplet of Debian's cross compiler (package g++-<triplet>), the qemu-user
# program that runs its programs here, and the Machine that readelf -h names.
# A new architecture is one more row here: the linux-cross presets take any
# of them (SCORES_ARCH), and the package workflow builds them all.
set(SCORES_ARCHITECTURES
    "amd64|x86_64-linux-gnu|qemu-x86_64|Advanced Micro Devices X86-64"
    "arm64|aarch64-linux-gnu|qemu-aarch64|AArch64"
    "armel|arm-linux-gnueabi|qemu-arm|ARM"
    "armhf|arm-linux-gnueabihf|qemu-arm|ARM"
    "i386|i686-linux-gnu|qemu-i386|Intel 80386"
    "ppc64el|powerpc64le-linux-gnu|qemu-ppc64le|PowerPC64"
    "riscv64|riscv64-linux-gnu|qemu-riscv64|RISC-V"
    "s390x|s390x-linux-gnu|qemu-s390x|IBM S/390")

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
# randomisation covers it too. Elsewhere Debian 12's cross C library has no
# start file for one (rcrt1.o; Debian 13's has one for riscv64 and s390x too),
# and the program is linked -static.
set(SCORES_STATIC_PIE_ARCHITECTURES amd64 arm64 i386)

# scores_architecture(ARCH): sets SCORES_TRIPLET, SCORES_QEMU and
# SCORES_MACHINE for the Debian architecture ARCH.
function(scores_architecture arch)
    foreach(row IN LISTS SCORES_ARCHITECTURES)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields 0 name)
        if(name STREQUAL arch)
            list(GET fields 1 triplet)
            list(GET fields 2 qemu)
            list(GET fields 3 machine)
            set(SCORES_TRIPLET ${triplet} PARENT_SCOPE)
            set(SCORES_QEMU ${qemu} PARENT_SCOPE)
            set(SCORES_MACHINE "${machine}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "'${arch}' is not one of the architectures in cmake/Architectures.cmake.")
endfunction()
