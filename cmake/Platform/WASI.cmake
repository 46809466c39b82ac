# SPDX-License-Identifier: MIT
# The WASI system, which CMake before 3.31 does not know: command modules
# named .wasm, and no shared libraries.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
