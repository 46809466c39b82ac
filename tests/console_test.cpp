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
    return Program({}, Stdin::pipe, Stdout::pipe, command).finish(script);
}

// Steps of the driver's script.
std::string prompt(int number) {
    return "wait Please enter score " + std::to_string(number) + ": \n";
}
std::string answer(const std::string &text) { return "type " + text + "\nkey enter\n"; }
const std::string enter = "key enter\n";
const std::string endOfInput = "key ctrl-z\n" + enter; // as a person ends the input

// The sample session, which README shows too (a document test holds README
// to the same files): a console shows each answer echoed after its prompt.
TEST(Console, SampleSessionLooksAsReadmeShows) {
    std::string script;
    int number = 1;
    for (const std::string &line : sampleAnswerLines()) {
        script += prompt(number++) + answer(line);
    }
    const Outcome outcome = atConsole(script);
    EXPECT_EQ(outcome.out, sampleTerminalSession());
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitCode, 0);
}

struct Case {
    const char *name;
    std::string script;
    std::string screen;
};

std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

class ConsoleCase : public testing::TestWithParam<Case> {};

TEST_P(ConsoleCase, ShowsTheScreenAndExitsCleanly) {
    const Outcome outcome = atConsole(GetParam().script);
    EXPECT_EQ(outcome.out, GetParam().screen);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitCode, 0);
}

const std::string header = "Please enter 4 scores as integers.\n";

// Each script stops typing where the program must go on by itself: after the
// end of input, a word, or the last answer.
const Case cases[] = {
    {"CtrlZAtPromptThreeListsTheRestAsZero",
     prompt(1) + answer("90") + prompt(2) + answer("75") + prompt(3) + endOfInput,
     header +
         "Please enter score 1: 90\n"
         "Please enter score 2: 75\n"
         "Please enter score 3: ^Z\n"
         "Please enter score 4: " +
         listing({90, 75, 0, 0})},
    {"CtrlZAtPromptOneListsZeros", prompt(1) + endOfInput,
     header +
         "Please enter score 1: ^Z\n"
         "Please enter score 2: Please enter score 3: Please enter score 4: " +
         listing({0, 0, 0, 0})},
    {"TwoAnswersOnOneLineAnswerTwoPrompts",
     prompt(1) + answer("90 75") + prompt(3) + answer("-3") + prompt(4) + answer("100"),
     header +
         "Please enter score 1: 90 75\n"
         "Please enter score 2: Please enter score 3: -3\n"
         "Please enter score 4: 100\n" +
         listing({90, 75, -3, 100})},
    {"AWordAtPromptTwoStopsEveryLaterRead", prompt(1) + answer("90") + prompt(2) + answer("abc"),
     header +
         "Please enter score 1: 90\n"
         "Please enter score 2: abc\n"
         "Please enter score 3: Please enter score 4: " +
         listing({90, 0, 0, 0})},
    {"NumbersPastTheLimitsClamp",
     prompt(1) + answer("99999999999") + prompt(2) + answer("-2147483649") + prompt(3) +
         answer("7") + prompt(4) + answer("8"),
     header +
         "Please enter score 1: 99999999999\n"
         "Please enter score 2: -2147483649\n"
         "Please enter score 3: 7\n"
         "Please enter score 4: 8\n" +
         listing({INT_MAX, INT_MIN, 7, 8})},
    {"EnterAloneKeepsThePromptWaiting",
     prompt(1) + enter + enter + enter + answer("90") + prompt(2) + answer("75") + prompt(3) +
         answer("-3") + prompt(4) + answer("100"),
     header +
         "Please enter score 1:\n"
         "\n"
         "\n"
         "90\n"
         "Please enter score 2: 75\n"
         "Please enter score 3: -3\n"
         "Please enter score 4: 100\n" +
         listing({90, 75, -3, 100})},
};

INSTANTIATE_TEST_SUITE_P(Console, ConsoleCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace scores_test
