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
    ProgramOptions options;
    options.in = Stdin::failingRead;
    Program program(options);
    // The second prompt comes only once the first read has failed.
    const std::string received = program.readOutput(upToPrompt(2).size());
    ASSERT_EQ(received.substr(0, upToPrompt(2).size()), upToPrompt(2));
    // A program that read again would now find these within its wait.
    const Outcome rest = program.finish(sampleAnswers());
    EXPECT_EQ(received + rest.out, pipedOutput({}));
    EXPECT_TRUE(exitedCleanly(rest));
}

// The bytes the program reads a file in at a time: its input buffer's
// 64 KiB, less what its C library keeps back.
constexpr std::size_t kInputBlock = SCORES_INPUT_BLOCK;

// The program's count of answers, 1 to count separated by separator, and
// the scores they give.
std::string numbers(int count, const std::string &separator = " ") {
    std::string text;
    for (int number = 1; number <= count; ++number) {
        text += (number > 1 ? separator : "") + std::to_string(number);
    }
    return text;
}
std::vector<int> scoresUpTo(int count) {
    std::vector<int> scores;
    for (int number = 1; number <= count; ++number) {
        scores.push_back(number);
    }
    return scores;
}
const int kCount = sampleCount();

// Long input takes one read per block, not one per character or per
// smaller block: a file of exactly four blocks, whose last number ends in
// the last, takes four reads, where blocks one byte short would take five.
TEST(Input, LongInputFromAFileIsReadInBlocks) {
    const Trace trace("blocks");
    if (trace.command().empty()) {
        GTEST_SKIP() << trace.whyNot();
    }
    constexpr int kBlocks = 4;
    const std::string first = numbers(kCount - 1) + " ";
    const std::string last = std::to_string(kCount) + "\n";
    const TextFile answers(
        "blocks",
        first + std::string(kBlocks * kInputBlock - first.size() - last.size(), ' ') + last);
    ProgramOptions options(trace.command());
    options.in = Stdin::file;
    options.inputFile = answers.path();
    Program program(options);
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, pipedOutput(scoresUpTo(kCount)));
    EXPECT_TRUE(exitedCleanly(outcome));
    EXPECT_LE(trace.calls().readsOfStandardInput, kBlocks);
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
    ProgramOptions options;
    options.in = Stdin::file;
    options.inputFile = answers.path();
    Program program(options);
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, pipedOutput(GetParam().listed));
    EXPECT_TRUE(exitedCleanly(outcome));
    EXPECT_EQ(program.restOfInput(), GetParam().rest);
}

const std::string pastTheBuffer(kInputBlock + 1000, ' ');
const std::string longerThanTheBuffer(2 * kInputBlock, 'x');

// The rows that answer every prompt give the count's numbers.
const std::string afterTheCount = std::to_string(kCount + 1) + " " + std::to_string(kCount + 2);

const RestCase restCases[] = {
    // The character that ends the last number is the first one left.
    {"TextRightAfterTheLastNumber", numbers(kCount) + "\nand more\n", scoresUpTo(kCount),
     "\nand more\n"},
    {"LettersRightAfterTheLastNumber", numbers(kCount) + "abc\n", scoresUpTo(kCount), "abc\n"},
    // Letters stop every later read and stay, with everything after them.
    {"NumberFollowedByLetters", "1 12abc 3 4\n", {1, 12}, "abc 3 4\n"},
    {"AnswersFollowedByBlankLines", numbers(kCount, "\n") + "\n\n\n\n", scoresUpTo(kCount),
     "\n\n\n\n"},
    {"ExtraAnswers", numbers(kCount) + " " + afterTheCount + "\n", scoresUpTo(kCount),
     " " + afterTheCount + "\n"},
    {"RestStartsBeyondTheInputBuffer",
     numbers(kCount - 1) + pastTheBuffer + std::to_string(kCount) + "\nnext\n", scoresUpTo(kCount),
     "\nnext\n"},
    {"RestLongerThanTheInputBuffer", numbers(kCount) + longerThanTheBuffer, scoresUpTo(kCount),
     longerThanTheBuffer},
    // A sign with no digit after it is taken; the end of the file is left.
    {"LoneSignAtTheEnd", numbers(kCount - 1) + " -", scoresUpTo(kCount - 1), ""},
    {"LoneSignBeforeMore", numbers(kCount - 1) + " + 5\n", scoresUpTo(kCount - 1), " 5\n"},
    {"InputEndsEarly", "1 2\n", {1, 2}, ""},
};

std::string restCaseName(const testing::TestParamInfo<RestCase> &param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Input, RestOfAFile, testing::ValuesIn(restCases), restCaseName);

} // namespace
} // namespace scores_test
