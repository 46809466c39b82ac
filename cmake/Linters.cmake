# SPDX-License-Identifier: MIT
# The linters of the development build. Their findings fail only with the
# versions the project is checked against (clang-tidy's the build,
# clang-format's the format test): a newer clang-tidy brings new checks and a
# newer clang-format new rules, so any other version still runs and shows its
# findings, as warnings. A missing linter is skipped with a
# message, unless SCORES_REQUIRE_LINTERS asks for every check, as CI does.

set(SCORES_LINTER_VERSIONS 14 19 CACHE STRING
    "Major versions of clang-tidy and clang-format whose findings are errors")
option(SCORES_REQUIRE_LINTERS "Fail to configure when clang-tidy or clang-format is missing" OFF)

# Finds the linter NAME and sets <NAME>_EXECUTABLE (empty when there is none)
# and <NAME>_STRICT (whether its findings are errors).
function(scores_find_linter name)
    string(TOUPPER ${name} variable)
    string(REPLACE "-" "_" variable ${variable})
    find_program(${variable}_EXECUTABLE NAMES ${name})
    set(executable ${${variable}_EXECUTABLE})
    set(strict OFF)
    if(NOT executable)
        if(SCORES_REQUIRE_LINTERS)
            message(FATAL_ERROR "${name} is required (SCORES_REQUIRE_LINTERS) but was not found.")
        endif()
        message(STATUS "${name} not found: its check is skipped")
        set(executable "")
    else()
        execute_process(COMMAND ${executable} --version
            OUTPUT_VARIABLE version_text ERROR_QUIET)
        string(REGEX MATCH "version ([0-9]+)" version_match "${version_text}")
        set(major ${CMAKE_MATCH_1})
        if(major IN_LIST SCORES_LINTER_VERSIONS)
            set(strict ON)
        else()
            message(STATUS "${name} ${major} is not a version the project is checked against "
                           "(${SCORES_LINTER_VERSIONS}): its findings are warnings")
        endif()
    endif()
    set(${variable}_EXECUTABLE "${executable}" PARENT_SCOPE)
    set(${variable}_STRICT ${strict} PARENT_SCOPE)
endfunction()
