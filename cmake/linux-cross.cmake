# SPDX-License-Identifier: MIT
# Cross-builds for Linux on another processor with Debian's cross compiler,
# for the Debian architecture named by SCORES_DEBIAN_ARCHITECTURE (arm64,
# armhf, s390x...; see cmake/Architectures.cmake). The program's C library is
# the cross compiler's own, in /usr/<triplet>, and qemu-user runs the program
# with that tree as its root for libraries.

# CMake reads this file again for each check it compiles, and passes on only
# the variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SCORES_DEBIAN_ARCHITECTURE)
include(${CMAKE_CURRENT_LIST_DIR}/Architectures.cmake)
scores_cross_architecture()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${SCORES_TRIPLET})

set(CMAKE_C_COMPILER ${SCORES_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SCORES_TRIPLET}-g++)
# The program then needs no shared library but the C library, which is what
# its Debian package depends on (on ARM it would also need libgcc_s).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static-libgcc)

# Headers and libraries come from the triplet's tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${SCORES_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where Debian's own C library of the architecture is installed too
# (libc6:<arch>, which the Debian packages' cross builds use), the loader from
# the triplet's tree would otherwise load that C library, of another build:
# the two must come from one.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SCORES_QEMU} -L /usr/${SCORES_TRIPLET}
    -E LD_LIBRARY_PATH=/usr/${SCORES_TRIPLET}/lib)
