// SPDX-License-Identifier: MIT
// The dialogue through pipes, one answer at a time: every prompt must be
// flushed before the program waits, and the program must wait for each answer.

#include "program.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace scores_test {
namespace {

TEST(Pipe, EachPromptArrivesBeforeTheProgramWaitsForItsAnswer) {
    Program program;
    std::string received;
    int number = 0;
    for (const std::string &answer : sampleAnswerLines()) {
        SCOPED_TRACE("prompt " + std::to_string(++number));
        received += program.readOutput(upToPrompt(number).size() - received.size());
        EXPECT_EQ(received, upToPrompt(number));
        EXPECT_TRUE(program.outputStaysQuiet()) << "wrote on before the answer came";
        program.send(answer + "\n");
    }
    const Outcome rest = program.finish();
    EXPECT_EQ(received + rest.out, asWritten(sampleOutput()));
    EXPECT_TRUE(exitedCleanly(rest));
}

TEST(Pipe, AnswerThatCompletesOnlyLaterIsWaitedFor) {
    // Until a character that is no digit arrives, the answer could still
    // grow: long runs of white space and zeros, then "4" that may become 42.
    Program program;
    std::string received = program.readOutput(upToPrompt(1).size());
    for (const std::string &part : {std::string(40, ' '), std::string(40, '0'), std::string("4")}) {
        program.send(part);
        EXPECT_TRUE(program.outputStaysQuiet()) << "went on after " << part.size() << " bytes";
    }
    program.send("2 1 2 3");
    received += program.finish().out;
    EXPECT_EQ(received, pipedOutput({42, 1, 2, 3}));
}

// The header goes out with the first prompt, each later prompt in a write of
// its own, and the whole listing in one write at exit.
TEST(Pipe, WritesOncePerPromptAndOnceForTheListing) {
    const Trace trace("pipe");
    if (trace.command().empty()) {
        GTEST_SKIP() << trace.whyNot();
    }
    Program program{ProgramOptions(trace.command())};
    const std::string output = sampleOutput();
    std::string received;
    int number = 0;
    for (const std::string &answer : sampleAnswerLines()) {
        const std::string upTo = upToPrompt(++number);
        received += program.readOutput(upTo.size() - received.size());
        ASSERT_EQ(received, upTo);
        program.send(answer + "\n");
    }
    const Outcome rest = program.finish();
    EXPECT_EQ(received + rest.out, output);
    EXPECT_TRUE(exitedCleanly(rest));
    EXPECT_EQ(trace.calls().writesToStandardOutput, sampleCount() + 1);
}

// A reader that goes away after the first prompt, as `scores | head -c 0`
// does before the first write (tests/dialogue_test.cpp), must not end the
// program with SIGPIPE: its writes fail, and it exits with status 0, saying
// nothing on standard error.
TEST(Pipe, ReaderGoneAfterTheFirstPromptStillExitsCleanly) {
    Program program;
    ASSERT_EQ(program.readOutput(upToPrompt(1).size()), upToPrompt(1));
    program.closeOutput();
    program.send("90\n");
    program.send("75\n");
    EXPECT_TRUE(exitedCleanly(program.finish("-3\n100\n")));
}

} // namespace
} // namespace scores_test
