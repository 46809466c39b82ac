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
    # MinGW has no sanitizer runtimes.
    if(NOT MINGW)
        target_compile_options(scores_build_options INTERFACE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(scores_build_options INTERFACE -fsanitize=address,undefined)
    endif()
endif()
