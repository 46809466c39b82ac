// SPDX-License-Identifier: MIT
// The dialogue's rules for other counts, on builds of the program with
// another count: the header says the count, there is a prompt, a flush
// and a read for each score, and the listing has a row for each; a count
// below one gives the header, no prompt, read or flush, and two rule lines.

#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace scores_test {
namespace {

struct CountProgram {
    int count;
    const char *program;
};

const std::vector<CountProgram> countPrograms = {SCORES_COUNT_PROGRAMS};

// The count of the build with more than the sample's, the largest one given
// to the tests (CMakeLists.txt makes it from the sample's count); with none,
// the sample's, which no build of another count has.
int moreThanTheSample() {
    int more = sampleCount();
    for (const CountProgram &build : countPrograms) {
        more = std::max(more, build.count);
    }
    return more;
}
const int kMore = moreThanTheSample();

// The answers "1 2 ... N\n", one more than the largest count takes, from
// the one after the first taken.
std::string answersAfter(int taken) {
    std::string text;
    for (int number = taken + 1; number <= kMore + 1; ++number) {
        text += (number > 1 ? " " : "") + std::to_string(number);
    }
    return text + "\n";
}
const std::string answers = answersAfter(0);
std::vector<int> answered() {
    std::vector<int> scores;
    for (int number = 1; number <= kMore + 1; ++number) {
        scores.push_back(number);
    }
    return scores;
}
const std::vector<int> scores = answered();

// For those answers: the calls that read a file holding them and write the
// output, and what the next reader of that file gets.
struct CountCase {
    const char *name;
    int count;
    int reads;
    int writes;
    std::string rest;
};

std::ostream &operator<<(std::ostream &os, const CountCase &c) { return os << c.name; }

class Count : public testing::TestWithParam<CountCase> {
  protected:
    // The words that start the build with this case's count; empty when the
    // tests were given none.
    static std::vector<std::string> command() {
        for (const CountProgram &build : countPrograms) {
            if (build.count == GetParam().count) {
                return programCommand(build.program);
            }
        }
        return {};
    }
};

TEST_P(Count, DialogueThroughPipes) {
    const std::vector<std::string> words = command();
    if (words.empty()) {
        GTEST_SKIP() << "no build with this count was given to the tests";
    }
    const Outcome outcome = Program{ProgramOptions(words)}.finish(answers);
    EXPECT_EQ(outcome.out, pipedOutput(scores, GetParam().count));
    EXPECT_TRUE(exitedCleanly(outcome));
}

// The header goes out with the first prompt, each later prompt in a write of
// its own after which the program reads, and the listing in one write at
// exit; with no prompt, nothing is flushed or read before the exit. (Under
// wine, which the trace skips, the Windows runtime would also leave the
// offset after the last block it read.)
TEST_P(Count, ReadsAndWritesFromAFile) {
    const std::vector<std::string> words = command();
    if (words.empty()) {
        GTEST_SKIP() << "no build with this count was given to the tests";
    }
    const Trace trace("count", words);
    if (trace.command().empty()) {
        GTEST_SKIP() << trace.whyNot();
    }
    const TextFile file("count", answers);
    ProgramOptions options(trace.command());
    options.in = Stdin::file;
    options.inputFile = file.path();
    Program program(options);
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, dialogue(scores, GetParam().count));
    EXPECT_TRUE(exitedCleanly(outcome));
    const Calls calls = trace.calls();
    EXPECT_EQ(calls.readsOfStandardInput, GetParam().reads);
    EXPECT_EQ(calls.writesToStandardOutput, GetParam().writes);
    EXPECT_EQ(program.restOfInput(), GetParam().rest);
}

const CountCase counts[] = {
    {"None", 0, 0, 1, answers},
    {"One", 1, 1, 2, answersAfter(1)},
    {"MoreThanTheSample", kMore, 1, kMore + 1, answersAfter(kMore)},
    // On a 32-bit system the listing's end, moved back by this many
    // elements, would wrap round to one element past the start.
    {"Negative", -1073741823, 0, 1, answers},
};

std::string countName(const testing::TestParamInfo<CountCase> &param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, Count, testing::ValuesIn(counts), countName);

} // namespace
} // namespace scores_test
