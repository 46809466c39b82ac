// SPDX-License-Identifier: MIT
// The dialogue at a Windows console, where a person meets the Windows
// program: under wine, tests/console-driver.cpp runs it in a console of its
// own, types keys into that console and hands back the screen, which holds the
// program's output and the console's echo of what was typed.

#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace scores_test {
namespace {

// The driver's limit for the whole dialogue, within the runner's limit for
// the driver's run: a program that waits where it should not fails by the
// driver's timeout, which says what it waited for and shows the screen.
constexpr auto kDialogueLimit = kReadTimeout / 2;

// wine's drive Z: is the root of the Unix file system.
std::string windowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// Runs the program at a console of its own and types the script's keys.
Outcome atConsole(const std::string &script) {
    const std::vector<std::string> command = {SCORES_EMULATOR SCORES_CONSOLE_DRIVER,
                                              std::to_string(kDialogueLimit.count()),
                                              windowsPath(SCORES_PROGRAM)};
    return Program{ProgramOptions(command)}.finish(script);
}

// Steps of the driver's script.
std::string waitFor(int number) { return "wait " + prompt(number) + "\n"; }
std::string answer(const std::string &text) { return "type " + text + "\nkey enter\n"; }
const std::string enter = "key enter\n";
const std::string endOfInput = "key ctrl-z\n" + enter; // as a person ends the input

// The screen as the driver gives it: the console's rows of 80 columns, a
// longer line wrapped over several, each row without its trailing blanks.
std::string asTheConsoleShows(const std::string &text) {
    constexpr std::size_t kColumns = 80;
    std::string shown;
    std::size_t column = 0;
    for (const char c : text) {
        if (c != '\n' && column == kColumns) {
            shown += '\n';
            column = 0;
        }
        if (c == '\n') {
            shown.erase(shown.find_last_not_of(' ') + 1);
            column = 0;
        } else {
            ++column;
        }
        shown += c;
    }
    return shown;
}

// The sample session, which README shows too (a document test holds README
// to the same files): a console shows each answer echoed after its prompt.
TEST(Console, SampleSessionLooksAsReadmeShows) {
    std::string script;
    int number = 1;
    for (const std::string &line : sampleAnswerLines()) {
        script += waitFor(number++) + answer(line);
    }
    const Outcome outcome = atConsole(script);
    EXPECT_EQ(outcome.out, asTheConsoleShows(sampleTerminalSession()));
    EXPECT_TRUE(exitedCleanly(outcome));
}

// echoes: what the console shows typed after each prompt in turn. A script
// that answers the last prompt it waits for, the number answered, leaves a
// program with more prompts waiting: its input then ends at the next one.
struct Case {
    const char *name;
    std::string script;
    std::vector<std::string> echoes;
    std::vector<int> listed;
    int answered = 0;
};

std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

class ConsoleCase : public testing::TestWithParam<Case> {};

TEST_P(ConsoleCase, ShowsTheScreenAndExitsCleanly) {
    std::string script = GetParam().script;
    std::vector<std::string> echoes = GetParam().echoes;
    const int next = GetParam().answered + 1;
    if (GetParam().answered > 0 && next <= sampleCount()) {
        script += waitFor(next) + endOfInput;
        echoes.resize(static_cast<std::size_t>(next - 1));
        echoes.emplace_back("^Z\n");
    }
    const Outcome outcome = atConsole(script);
    EXPECT_EQ(outcome.out, asTheConsoleShows(withEchoes(dialogue(GetParam().listed), echoes)));
    EXPECT_TRUE(exitedCleanly(outcome));
}

// Each script stops typing where the program must go on by itself: after the
// end of input, a word, or the last answer.
const Case cases[] = {
    {"CtrlZAtPromptThreeListsTheRestAsZero",
     waitFor(1) + answer("90") + waitFor(2) + answer("75") + waitFor(3) + endOfInput,
     {"90\n", "75\n", "^Z\n"},
     {90, 75}},
    {"CtrlZAtPromptOneListsZeros", waitFor(1) + endOfInput, {"^Z\n"}, {}},
    {"TwoAnswersOnOneLineAnswerTwoPrompts",
     waitFor(1) + answer("90 75") + waitFor(3) + answer("-3") + waitFor(4) + answer("100"),
     {"90 75\n", "", "-3\n", "100\n"},
     {90, 75, -3, 100},
     4},
    {"AWordAtPromptTwoStopsEveryLaterRead",
     waitFor(1) + answer("90") + waitFor(2) + answer("abc"),
     {"90\n", "abc\n"},
     {90}},
    {"NumbersPastTheLimitsClamp",
     waitFor(1) + answer("99999999999") + waitFor(2) + answer("-2147483649") + waitFor(3) +
         answer("7") + waitFor(4) + answer("8"),
     {"99999999999\n", "-2147483649\n", "7\n", "8\n"},
     {INT_MAX, INT_MIN, 7, 8},
     4},
    // The console shows the prompt's line without its trailing blank.
    {"EnterAloneKeepsThePromptWaiting",
     waitFor(1) + enter + enter + enter + answer("90") + waitFor(2) + answer("75") + waitFor(3) +
         answer("-3") + waitFor(4) + answer("100"),
     {"\n\n\n90\n", "75\n", "-3\n", "100\n"},
     {90, 75, -3, 100},
     4},
};

INSTANTIATE_TEST_SUITE_P(Console, ConsoleCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace scores_test
