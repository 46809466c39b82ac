# SPDX-License-Identifier: MIT
# The release's facts, read from the Debian source package, which holds each
# of them once: the version and the release date from the top entry of
# debian/changelog, the one-line and the long description from
# debian/control. Read with CMake alone, before project(), so that a plain
# configure needs neither dpkg nor date.
#
# Sets SCORES_VERSION, SCORES_RELEASE_DATE (YYYY-MM-DD, UTC),
# SCORES_RELEASE_EPOCH (the date line's seconds since 1970, as
# SOURCE_DATE_EPOCH), SCORES_SUMMARY and SCORES_LONG_DESCRIPTION (its
# paragraphs apart by an empty line, its lines as debian/control breaks them).
# Usage: include(cmake/Release.cmake)
#        cmake -DDATE=LINE -P cmake/Release.cmake   (prints that date line's DATE EPOCH)

# scores_changelog_time(DATE_LINE DATE EPOCH): DATE and EPOCH of a
# changelog date as dpkg writes it, "Tue, 22 Dec 2026 12:00:00 +0000".
function(scores_changelog_time text date_var epoch_var)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT text MATCHES "^[A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "'${text}' is not a changelog date such as 'Tue, 22 Dec 2026 12:00:00 +0000'.")
    endif()
    foreach(i RANGE 1 9)
        set(field${i} "${CMAKE_MATCH_${i}}")
    endforeach()
    list(FIND months ${field2} month)
    if(month LESS 0)
        message(FATAL_ERROR "'${field2}' in '${text}' is not a month.")
    endif()
    # Leading zeros would read as octal in math().
    foreach(i 1 3 4 5 6 8 9)
        string(REGEX REPLACE "^0+([0-9])" "\\1" field${i} "${field${i}}")
    endforeach()
    math(EXPR offset "${field8} * 3600 + ${field9} * 60")
    if(field7 STREQUAL "-")
        math(EXPR offset "0 - ${offset}")
    endif()
    math(EXPR seconds "${field4} * 3600 + ${field5} * 60 + ${field6} - ${offset}")
    # Days since 1970-01-01 of the proleptic Gregorian calendar, counted in
    # years that start on 1 March, so that the leap day ends the year.
    math(EXPR month "${month} + 1")
    set(day ${field1})
    set(year ${field3})
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR days "365 * ${year} + ${year} / 4 - ${year} / 100 + ${year} / 400
                    + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
    math(EXPR epoch "${days} * 86400 + ${seconds}")
    # And back from the UTC day to its calendar date.
    math(EXPR utc_days "${epoch} / 86400 + 719468")
    math(EXPR era "${utc_days} / 146097")
    math(EXPR day_of_era "${utc_days} - ${era} * 146097")
    math(EXPR year_of_era "(${day_of_era} - ${day_of_era} / 1460 + ${day_of_era} / 36524
                            - ${day_of_era} / 146096) / 365")
    math(EXPR day_of_year "${day_of_era} - (365 * ${year_of_era} + ${year_of_era} / 4 - ${year_of_era} / 100)")
    math(EXPR shifted_month "(5 * ${day_of_year} + 2) / 153")
    math(EXPR day "${day_of_year} - (153 * ${shifted_month} + 2) / 5 + 1")
    if(shifted_month LESS 10)
        math(EXPR month "${shifted_month} + 3")
    else()
        math(EXPR month "${shifted_month} - 9")
    endif()
    math(EXPR year "${year_of_era} + ${era} * 400")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} + 1")
    endif()
    if(month LESS 10)
        set(month 0${month})
    endif()
    if(day LESS 10)
        set(day 0${day})
    endif()
    set(${date_var} ${year}-${month}-${day} PARENT_SCOPE)
    set(${epoch_var} ${epoch} PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DDATE=... -P cmake/Release.cmake), it prints a
# date's DATE and EPOCH, for the tests.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    scores_changelog_time("${DATE}" date epoch)
    message("${date} ${epoch}")
    return()
endif()

set(changelog ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
set(control ${CMAKE_CURRENT_LIST_DIR}/../debian/control)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog} ${control})

# The top entry: "scores (1.0.0) unstable; urgency=medium", its changes, and
# its signature, " -- Maintainer <address>  Tue, 22 Dec 2026 12:00:00 +0000".
file(STRINGS ${changelog} entry_title LIMIT_COUNT 1)
if(NOT entry_title MATCHES "^scores \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) ")
    message(FATAL_ERROR "The top entry of debian/changelog is not for a version X.Y.Z of scores: '${entry_title}'.")
endif()
set(SCORES_VERSION ${CMAKE_MATCH_1})
file(STRINGS ${changelog} entry_signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT entry_signature MATCHES "^ -- .*>  (.*)$")
    message(FATAL_ERROR "The top entry of debian/changelog has no signature line: '${entry_signature}'.")
endif()
scores_changelog_time("${CMAKE_MATCH_1}" SCORES_RELEASE_DATE SCORES_RELEASE_EPOCH)

# The binary package's Description: its first line is the summary, the lines
# after it that begin with a space the long description (" ." an empty line).
file(STRINGS ${control} control_lines)
set(SCORES_SUMMARY)
set(SCORES_LONG_DESCRIPTION)
set(in_description OFF)
foreach(line IN LISTS control_lines)
    if(line MATCHES "^Description: (.+)$")
        set(SCORES_SUMMARY "${CMAKE_MATCH_1}")
        set(in_description ON)
    elseif(in_description AND line MATCHES "^ (.*)$")
        set(text "${CMAKE_MATCH_1}")
        if(text STREQUAL ".")
            set(text "")
        endif()
        string(APPEND SCORES_LONG_DESCRIPTION "${text}\n")
    else()
        set(in_description OFF)
    endif()
endforeach()
if(NOT SCORES_SUMMARY OR NOT SCORES_LONG_DESCRIPTION)
    message(FATAL_ERROR "debian/control has no Description with a long description.")
endif()
