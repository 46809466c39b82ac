# SPDX-License-Identifier: MIT
# Cross-builds a WASI command module (wasm32-wasi) with Debian's default Clang
# and its wasm32 packages: clang, lld, wasi-libc, libc++-dev-wasm32 and
# libclang-rt-dev-wasm32 (Clang 14 on Debian 12, 19 on Debian 13). The tests
# run the module under node's WASI through tests/wasi-run.mjs.

# CMake 3.25 has no platform file for WASI; the project's own is beside this file.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_SYSTEM_VERSION 1)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Clang runs binaryen's wasm-opt on a module it links with optimization, when
# wasm-opt is installed, and drops the functions' names, which the page's
# Asyncify pass needs (cmake/Web.cmake). The objects are optimized already,
# so the module is linked as it is, whether binaryen is installed or not,
# without the C library's debugging sections.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-O0 -Wl,--strip-debug")
# The compiler checks link a program, as the module's own build does (CMake's
# default), so a missing lld or wasi-libc fails when configuring.

# The tests start the module with node: no warnings on standard error, and
# the flag that node 18 still asks for.
set(CMAKE_CROSSCOMPILING_EMULATOR
    node --no-warnings --experimental-wasi-unstable-preview1 ${CMAKE_CURRENT_LIST_DIR}/../tests/wasi-run.mjs)

set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi /usr/include/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
