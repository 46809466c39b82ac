// SPDX-License-Identifier: MIT
// The dialogue's rules for counts other than four, on builds of the program
// with another count: the header says the count, there is a prompt, a flush
// and a read for each score, and the listing has a row for each; a count
// below one gives the header, no prompt, read or flush, and two rule lines.

#include "program.h"

#include <gtest/gtest.h>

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

struct CountCase {
    const char *name;
    int count;
    std::string output; // for the answers "1 2 3 4 5 6 7\n", in "\n" lines
    int reads;          // of a file holding those answers
    int writes;
    std::string rest; // what the next reader of that file gets
};

std::ostream &operator<<(std::ostream &os, const CountCase &c) { return os << c.name; }

const std::string answers = "1 2 3 4 5 6 7\n";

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
    const Outcome outcome = Program({}, Stdin::pipe, Stdout::pipe, words).finish(answers);
    EXPECT_EQ(outcome.out, asWritten(GetParam().output));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitCode, 0);
}

// The header goes out with the first prompt, each later prompt in a write of
// its own after which the program reads, and the listing in one write at
// exit; with no prompt, nothing is flushed or read before the exit.
TEST_P(Count, ReadsAndWritesFromAFile) {
    if (kWritesCrLf) {
        GTEST_SKIP() << "under wine, strace would count wine's calls, and the Windows runtime "
                        "leaves the offset after the last block it read";
    }
    const std::vector<std::string> words = command();
    if (words.empty()) {
        GTEST_SKIP() << "no build with this count was given to the tests";
    }
    const std::string log = traceLog("count");
    const std::vector<std::string> traced = tracingCalls(log, words);
    if (traced.empty()) {
        GTEST_SKIP() << "strace is not installed, so the calls cannot be counted";
    }
    const TextFile file("count", answers);
    Program program({}, Stdin::file, Stdout::pipe, traced, file.path());
    const Outcome outcome = program.finish();
    EXPECT_EQ(outcome.out, GetParam().output);
    EXPECT_EQ(outcome.exitCode, 0);
    const Calls calls = tracedCalls(log);
    EXPECT_EQ(calls.readsOfStandardInput, GetParam().reads);
    EXPECT_EQ(calls.writesToStandardOutput, GetParam().writes);
    EXPECT_EQ(program.restOfInput(), GetParam().rest);
}

const CountCase counts[] = {
    {"None", 0,
     "Please enter 0 scores as integers.\n"
     "------------\n"
     "------------\n",
     0, 1, answers},
    {"One", 1,
     "Please enter 1 scores as integers.\n"
     "Please enter score 1: ------------\n"
     "           1\n"
     "------------\n",
     1, 2, " 2 3 4 5 6 7\n"},
    {"MoreThanFour", 6,
     "Please enter 6 scores as integers.\n"
     "Please enter score 1: Please enter score 2: Please enter score 3: "
     "Please enter score 4: Please enter score 5: Please enter score 6: ------------\n"
     "           1\n"
     "           2\n"
     "           3\n"
     "           4\n"
     "           5\n"
     "           6\n"
     "------------\n",
     1, 7, " 7\n"},
    // On a 32-bit system the listing's end, moved back by this many
    // elements, would wrap round to one element past the start.
    {"Negative", -1073741823,
     "Please enter -1073741823 scores as integers.\n"
     "------------\n"
     "------------\n",
     0, 1, answers},
};

std::string countName(const testing::TestParamInfo<CountCase> &param) {
    return std::string(param.param.name);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, Count, testing::ValuesIn(counts), countName);

} // namespace
} // namespace scores_test
