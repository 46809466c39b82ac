# SPDX-License-Identifier: MIT
# The manual page's example is the sample, tests/sample-answers and
# tests/sample-output, as a terminal shows it: each answer echoed after its
# prompt. SCORES_SAMPLE_SESSION is that session and SCORES_SAMPLE_ANSWERS the
# answers as a sentence lists them ("90, 75, \-3 and 100"), both for roff.

set(sample_answers ${PROJECT_SOURCE_DIR}/tests/sample-answers)
set(sample_output ${PROJECT_SOURCE_DIR}/tests/sample-output)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sample_answers} ${sample_output})
file(STRINGS ${sample_answers} answers)
file(READ ${sample_output} session)
set(number 0)
foreach(answer IN LISTS answers)
    math(EXPR number "${number} + 1")
    string(REPLACE "Please enter score ${number}: " "Please enter score ${number}: ${answer}\n"
        session "${session}")
endforeach()
# roff's minus sign; the last line end is the .EX block's own.
string(REPLACE "-" "\\-" session "${session}")
string(REGEX REPLACE "\n$" "" SCORES_SAMPLE_SESSION "${session}")
list(POP_BACK answers last_answer)
list(JOIN answers ", " listed)
string(REPLACE "-" "\\-" SCORES_SAMPLE_ANSWERS "${listed} and ${last_answer}")
