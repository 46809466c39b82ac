# SPDX-License-Identifier: MIT
# The manual page's example is the sample, tests/sample-answers and
# tests/sample-output, as a terminal shows it: each answer echoed after its
# prompt. SCORES_SAMPLE_SESSION is that session and SCORES_SAMPLE_ANSWERS the
# answers as a sentence lists them ("90, 75, \-3 and 100"), both for roff;
# SCORES_SAMPLE_COUNT is the count, one answer for each prompt.

set(sample_answers ${PROJECT_SOURCE_DIR}/tests/sample-answers)
set(sample_output ${PROJECT_SOURCE_DIR}/tests/sample-output)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sample_answers} ${sample_output})
file(STRINGS ${sample_answers} answers)
file(READ ${sample_output} session)
# The output's second line holds the prompts, one for each answer and of one
# length (their numbers are one digit), and then the rule, the last line.
string(REGEX MATCH "^[^\n]*\n([^\n]*)" line "${session}")
set(line "${CMAKE_MATCH_1}")
string(REGEX MATCH "([^\n]*)\n$" rule "${session}")
list(LENGTH answers count)
set(SCORES_SAMPLE_COUNT ${count})
string(LENGTH "${line}" line_length)
string(LENGTH "${CMAKE_MATCH_1}" rule_length)
math(EXPR prompt_length "(${line_length} - ${rule_length}) / ${count}")
set(start 0)
foreach(answer IN LISTS answers)
    string(SUBSTRING "${line}" ${start} ${prompt_length} prompt)
    string(REPLACE "${prompt}" "${prompt}${answer}\n" session "${session}")
    math(EXPR start "${start} + ${prompt_length}")
endforeach()
# roff's minus sign; the last line end is the .EX block's own.
string(REPLACE "-" "\\-" session "${session}")
string(REGEX REPLACE "\n$" "" SCORES_SAMPLE_SESSION "${session}")
list(POP_BACK answers last_answer)
list(JOIN answers ", " listed)
string(REPLACE "-" "\\-" SCORES_SAMPLE_ANSWERS "${listed} and ${last_answer}")
