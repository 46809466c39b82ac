// SPDX-License-Identifier: MIT
// How the program reads its standard input: a read that fails, reads in
// blocks, and the input it leaves in a file for the next reader.

#include "program.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace scores_test {
namespace {

// A read that fails ends the input as its end does: the remaining prompts
// follow at once with their scores unfilled, and answers that arrive later
// are not taken.
TEST(ReadError, EndsTheInputAsItsEndDoes) {
    if (kWritesCrLf) {
        GTEST_SKIP() << "wine waits on a socket past its receive timeout, so the read never fails";
    }
    Program program({}, Stdin::failingRead);
    // The second prompt comes only once the first read has failed.
    const std::string upToSecondPrompt = asWritten(
        "Please enter 4 scores as integers.\nPlease enter score 1: Please enter score 2: ");
    const std::string received = program.readOutput(upToSecondPrompt.size());
    ASSERT_EQ(received.substr(0, upToSecondPrompt.size()), upToSecondPrompt);
    // A program that read again would now find these within its wait.
    const Outcome rest = program.finish("1 2 3 4\n");
    EXPECT_EQ(received + rest.out, pipedOutput({0, 0, 0, 0}));
    EXPECT_EQ(rest.err, "");
    EXPECT_EQ(rest.exitCode, 0);
}

constexpr std::size_t kInputBlock = 65536;

// Long input takes at most one read per 64 KiB block, not one per character
// or per small block.
TEST(Input, LongInputFromAFileIsReadInBlocks) {
    if (kWritesCrLf) {
        GTEST_SKIP() << "under wine, strace would count wine's reads, not the program's";
    }
    const std::string log = traceLog("blocks");
    const std::vector<std::string> command = tracingCalls(log);
    if (command.empty()) {
        GTEST_SKIP() << "strace is not installed, so the reads cannot be counted";
    }
    const TextFile answers("blocks", "1 2 3 " + std::string(4 * kInputBlock, ' ') + "4\n");
    Program program({}, Stdin::file, Stdout::pipe, command, answers.path());
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, pipedOutput({1, 2, 3, 4}));
    EXPECT_EQ(outcome.exitCode, 0);
    // The fourth number ends in the fifth block.
    EXPECT_LE(tracedCalls(log).readsOfStandardInput, 5);
}

struct RestCase {
    const char *name;
    std::string input;
    std::vector<int> listed;
    std::string rest; // what the next reader of the file gets
};

std::ostream &operator<<(std::ostream &os, const RestCase &c) { return os << c.name; }

class RestOfAFile : public testing::TestWithParam<RestCase> {};

// As in `{ scores >/dev/null; cat; } < answers`: the program and the next
// reader share the file's offset, and the program leaves it just after the
// last character it took, however far it has read ahead.
TEST_P(RestOfAFile, IsLeftForTheNextReader) {
    if (kWritesCrLf) {
        GTEST_SKIP() << "the Windows runtime under wine leaves the offset after the last block it "
                        "read, not after the last character it took";
    }
    const TextFile answers("rest", GetParam().input);
    Program program({}, Stdin::file, Stdout::pipe, programCommand(), answers.path());
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, pipedOutput(GetParam().listed));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(program.restOfInput(), GetParam().rest);
}

const std::string pastTheBuffer(kInputBlock + 1000, ' ');
const std::string longerThanTheBuffer(2 * kInputBlock, 'x');

const RestCase restCases[] = {
    // The character that ends the fourth number is the first one left.
    {"TextRightAfterTheFourthNumber", "1 2 3 4\nand more\n", {1, 2, 3, 4}, "\nand more\n"},
    {"LettersRightAfterTheFourthNumber", "1 2 3 4abc\n", {1, 2, 3, 4}, "abc\n"},
    // Letters stop every later read and stay, with everything after them.
    {"NumberFollowedByLetters", "1 12abc 3 4\n", {1, 12, 0, 0}, "abc 3 4\n"},
    {"AnswersFollowedByBlankLines", "1\n2\n3\n4\n\n\n\n", {1, 2, 3, 4}, "\n\n\n\n"},
    {"ExtraAnswers", "1 2 3 4 5 6\n", {1, 2, 3, 4}, " 5 6\n"},
    {"RestStartsBeyondTheInputBuffer",
     "1 2 3" + pastTheBuffer + "4\nnext\n",
     {1, 2, 3, 4},
     "\nnext\n"},
    {"RestLongerThanTheInputBuffer",
     "1 2 3 4" + longerThanTheBuffer,
     {1, 2, 3, 4},
     longerThanTheBuffer},
    // A sign with no digit after it is taken; the end of the file is left.
    {"LoneSignAtTheEnd", "1 2 3 -", {1, 2, 3, 0}, ""},
    {"LoneSignBeforeMore", "1 2 3 + 5\n", {1, 2, 3, 0}, " 5\n"},
    {"InputEndsEarly", "1 2\n", {1, 2, 0, 0}, ""},
};

std::string restCaseName(const testing::TestParamInfo<RestCase> &param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Input, RestOfAFile, testing::ValuesIn(restCases), restCaseName);

} // namespace
} // namespace scores_test
