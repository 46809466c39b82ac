# SPDX-License-Identifier: MIT
# The release: the version is project()'s, and its date is the date line of
# the top entry of packaging/changelog.in, which must be that version's. The
# manual page, the changelog, the package names and the packages' file times
# all follow from these two.

set(changelog ${PROJECT_SOURCE_DIR}/packaging/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} entry_title LIMIT_COUNT 1)
string(FIND "${entry_title}" "${PROJECT_NAME} (${PROJECT_VERSION}) " at)
if(NOT at EQUAL 0)
    message(FATAL_ERROR "The top entry of packaging/changelog.in is not for version "
                        "${PROJECT_VERSION}, the version in CMakeLists.txt.")
endif()
# The entry's last line: " -- Maintainer  Tue, 22 Dec 2026 12:00:00 +0000".
file(STRINGS ${changelog} entry_signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*  " "" release_date "${entry_signature}")
find_program(DATE_EXECUTABLE NAMES date REQUIRED)
execute_process(COMMAND ${DATE_EXECUTABLE} --utc --date=${release_date} "+%F;%s"
    OUTPUT_VARIABLE date_and_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
if(failed OR NOT date_and_epoch MATCHES "^[0-9-]+;[0-9]+$")
    message(FATAL_ERROR "The top entry of packaging/changelog.in has no date line: "
                        "'${entry_signature}'.")
endif()
list(GET date_and_epoch 0 SCORES_RELEASE_DATE)
list(GET date_and_epoch 1 SCORES_RELEASE_EPOCH)

configure_file(${PROJECT_SOURCE_DIR}/man/scores.1.in ${PROJECT_BINARY_DIR}/scores.1 @ONLY)
