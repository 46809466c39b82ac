// SPDX-License-Identifier: MIT
// The whole run through pipes: standard input bytes in, the exact standard
// output bytes and the exit status out.

#include "program.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace scores_test {
namespace {

TEST(Dialogue, SampleSessionGivesTheExactBytes) {
    const Outcome outcome = run(sampleAnswers());
    EXPECT_EQ(outcome.out, asWritten(sampleOutput()));
    EXPECT_TRUE(exitedCleanly(outcome));
}

// The widest scores, each right-aligned in the field as the sample's are.
TEST(Dialogue, ExtremeValuesFillTheField) {
    EXPECT_EQ(run("2147483647 -2147483648 0 -1").out, pipedOutput({INT_MAX, INT_MIN, 0, -1}));
}

struct Case {
    const char *name;
    std::string input;
    std::vector<int> listed;
};

// listed: the scores the reads give in turn, as far as the input gives any;
// the count's first are listed, and 0 for each read past them. Each case is
// named so that a failure says which input broke.
std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

class InputCase : public testing::TestWithParam<Case> {};

TEST_P(InputCase, ListsTheScoresReadAndExitsCleanly) {
    const Outcome outcome = run(GetParam().input);
    EXPECT_EQ(outcome.out, pipedOutput(GetParam().listed));
    EXPECT_TRUE(exitedCleanly(outcome));
}

const std::string longDigitRun(1 << 20, '7');
const std::string longZeroRun(1 << 20, '0');

std::string longWhiteSpaceRun() {
    std::string run;
    while (run.size() < (1 << 20)) {
        run += " \t\n\v\f\r";
    }
    return run;
}

const Case cases[] = {
    {"SeveralOnOneLine", "1 2\n3 4\n", {1, 2, 3, 4}},
    {"EveryKindOfWhiteSpace", " \t\n\v\f\r5\t\t6\v7\f\f8\r", {5, 6, 7, 8}},
    {"CrLfLineEnds", "90\r\n75\r\n-3\r\n100\r\n", {90, 75, -3, 100}},
    {"ExtraAnswersAreLeftUnread", "1 2 3 4 5 6 7 8 9\n", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"EmptyInput", "", {}},
    {"OnlyWhiteSpace", " \n\n\t", {}},
    {"EndOfInputAfterTwo", "11 22", {11, 22}},
    {"AWordStopsEveryLaterRead", "5 abc 6 7\n", {5}},
    {"DigitsFollowedByLetters", "12abc 5\n", {12}},
    {"NulByteIsNotANumber", std::string("3\0 4", 4), {3}},
    // Ends the input on Windows; elsewhere a character that is no number.
    {"CtrlZByteStopsTheAnswers", "5\x1a 6 7 8\n", {5}},
    {"ExplicitSigns", "+7 -3 +0 -0\n", {7, -3, 0, 0}},
    {"LoneSignIsConsumedAndFails", "+ 5 - 6\n", {0, 5, 0, 6}},
    {"SignAfterSign", "+-5 -+6\n", {0, -5, 0, 6}},
    {"SignAtEndOfInput", "1 -", {1}},
    {"SignedNumbersWithoutSpaces", "1-2+3-4", {1, -2, 3, -4}},
    {"LimitsOfInt", "2147483647 -2147483648\n", {INT_MAX, INT_MIN}},
    {"JustPastTheLimitsClamps", "2147483648 -2147483649 7 8\n", {INT_MAX, INT_MIN, 7, 8}},
    {"FarPastTheLimitsClamps",
     "99999999999 -99999999999 +4294967296 9",
     {INT_MAX, INT_MIN, INT_MAX, 9}},
    {"LongDigitRunIsConsumedWhole",
     longDigitRun + " 1 -" + longDigitRun + " 2",
     {INT_MAX, 1, INT_MIN, 2}},
    {"LeadingZerosAddNothing",
     "000000000000042 -0000000000000000007 00 0002147483647",
     {42, -7, 0, INT_MAX}},
    {"LongZeroRunsAddNothing",
     longZeroRun + "42 -" + longZeroRun + " " + longZeroRun + "2147483648 +" + longZeroRun +
         "12345678901234567",
     {42, 0, INT_MAX, INT_MAX}},
    {"LongWhiteSpaceRunsOfEveryKind",
     longWhiteSpaceRun() + "5" + longWhiteSpaceRun() + "-6 7" + longWhiteSpaceRun() + "+",
     {5, -6, 7}},
};

std::string caseName(const testing::TestParamInfo<Case> &param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, InputCase, testing::ValuesIn(cases), caseName);

// The characters just outside each class, next to a number: none of them is
// a digit, white space or a sign, so each stops the number before it and
// fails every later read. The digits are '0' to '9' between '/' and ':'; white
// space is tab to carriage return (0x09 to 0x0D) and space (0x20); ',' lies
// between '+' and '-'. Bytes above 0x7F are negative as a signed char, and
// 0xFF and NUL could pass for the end of the input: after either, the reads
// go on failing on it rather than read the number beyond.
const Case classBoundaries[] = {
    {"SlashAfterDigits", "1 2/3 4", {1, 2}},
    {"SlashBeforeDigits", "1 /2 3 4", {1}},
    {"ColonAfterDigits", "1 2:3 4", {1, 2}},
    {"ColonBeforeDigits", "1 :2 3 4", {1}},
    {"BackspaceJustBelowTab", "1\x08 2 3 4", {1}},
    {"ShiftOutJustAboveCarriageReturn", "1\x0e 2 3 4", {1}},
    {"UnitSeparatorJustBelowSpace", "1\x1f 2 3 4", {1}},
    {"ExclamationMarkJustAboveSpace", "1 !2 3 4", {1}},
    {"CommaBetweenTheSigns", "1 ,2 3 4", {1}},
    {"Byte0x80AfterDigits", "1 2\x80 3 4", {1, 2}},
    {"Byte0xFFAfterDigits", "1 2\xff 3 4", {1, 2}},
    {"Byte0xFFBeforeANumber", "1 \xff 2 3 4", {1}},
    {"NulBeforeANumber", std::string("1 \0 2 3 4", 10), {1}},
};

INSTANTIATE_TEST_SUITE_P(ClassBoundary, InputCase, testing::ValuesIn(classBoundaries), caseName);

TEST(Dialogue, ArgumentsChangeNothing) {
    const Outcome plain = run("90 75 -3 100");
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"-v", "5", "6"}, {""}, {"<", "/dev/null"}}) {
        SCOPED_TRACE(args.front());
        const Outcome outcome = run("90 75 -3 100", args);
        EXPECT_EQ(outcome.out, plain.out);
        EXPECT_TRUE(exitedCleanly(outcome));
    }
}

TEST(Dialogue, ClosedStandardInputReadsAsEmpty) {
    ProgramOptions options;
    options.in = Stdin::closed;
    const Outcome outcome = Program(options).finish();
    EXPECT_EQ(outcome.out, pipedOutput({}));
    EXPECT_TRUE(exitedCleanly(outcome));
}

// Output that cannot be written fails the program's writes, which it
// ignores as it ignores every output failure: no signal ends it, nothing
// goes to standard error, and the exit status is 0.
struct UnwritableCase {
    const char *name;
    Stdout out;
};

std::ostream &operator<<(std::ostream &os, const UnwritableCase &c) { return os << c.name; }

class UnwritableOutput : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, StillExitsCleanly) {
    if (GetParam().out == Stdout::devFull && ::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    // The emulator that starts the program: valgrind writes files of its
    // own, and wine takes the limit's signal itself, as Windows has none.
    if (GetParam().out == Stdout::fileOverSizeLimit && programCommand().size() > 1) {
        GTEST_SKIP() << "the file-size limit would hold the emulator too";
    }
    ProgramOptions options;
    options.out = GetParam().out;
    EXPECT_TRUE(exitedCleanly(Program(options).finish(sampleAnswers())));
}

const UnwritableCase unwritable[] = {
    {"FullDevice", Stdout::devFull},
    // As in `scores | head -c 0`: SIGPIPE would end the program.
    {"ReaderGoneBeforeTheFirstWrite", Stdout::readerGone},
    // As in `ulimit -f 0; scores > out`: SIGXFSZ would end the program.
    {"FileOverTheSizeLimit", Stdout::fileOverSizeLimit},
};

INSTANTIATE_TEST_SUITE_P(Output, UnwritableOutput, testing::ValuesIn(unwritable),
                         [](const testing::TestParamInfo<UnwritableCase> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace scores_test
