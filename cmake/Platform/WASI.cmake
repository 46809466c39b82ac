# SPDX-License-Identifier: MIT
# The WASI system, which CMake 3.25 does not know (CMake's own platform file,
# where there is one, comes first): no shared libraries.
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
