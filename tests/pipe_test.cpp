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
    const std::string prompts[] = {
        asWritten("Please enter 4 scores as integers.\nPlease enter score 1: "),
        "Please enter score 2: ",
        "Please enter score 3: ",
        "Please enter score 4: ",
    };
    const std::vector<std::string> answers = sampleAnswerLines();
    ASSERT_EQ(answers.size(), 4U);
    std::string received;
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("prompt " + std::to_string(k + 1));
        const std::string prompt = program.readOutput(prompts[k].size());
        EXPECT_EQ(prompt, prompts[k]);
        EXPECT_TRUE(program.outputStaysQuiet()) << "wrote on before the answer came";
        received += prompt;
        program.send(answers[k] + "\n");
    }
    const Outcome rest = program.finish();
    EXPECT_EQ(received + rest.out, asWritten(sampleOutput()));
    EXPECT_EQ(rest.err, "");
    EXPECT_EQ(rest.exitCode, 0);
}

TEST(Pipe, AnswerThatCompletesOnlyLaterIsWaitedFor) {
    // Until a character that is no digit arrives, the answer could still
    // grow: long runs of white space and zeros, then "4" that may become 42.
    Program program;
    const std::string start =
        asWritten("Please enter 4 scores as integers.\nPlease enter score 1: ");
    std::string received = program.readOutput(start.size());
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
    if (kWritesCrLf) {
        GTEST_SKIP() << "under wine, strace would count wine's writes, not the program's";
    }
    const std::string log = traceLog("pipe");
    const std::vector<std::string> command = tracingCalls(log);
    if (command.empty()) {
        GTEST_SKIP() << "strace is not installed, so the writes cannot be counted";
    }
    Program program({}, Stdin::pipe, Stdout::pipe, command);
    const std::string output = sampleOutput();
    std::string received;
    int number = 1;
    for (const std::string &answer : sampleAnswerLines()) {
        const std::string prompt = "Please enter score " + std::to_string(number++) + ": ";
        const std::size_t upToPrompt = output.find(prompt) + prompt.size();
        received += program.readOutput(upToPrompt - received.size());
        ASSERT_EQ(received, output.substr(0, upToPrompt));
        program.send(answer + "\n");
    }
    const Outcome rest = program.finish();
    EXPECT_EQ(received + rest.out, output);
    EXPECT_EQ(rest.exitCode, 0);
    EXPECT_EQ(tracedCalls(log).writesToStandardOutput, 5);
}

// A reader that goes away, as `scores | head -c 0` does, must not end the
// program with SIGPIPE: its writes fail, and it exits with status 0, saying
// nothing on standard error.
TEST(Pipe, ReaderGoneBeforeTheFirstWriteStillExitsCleanly) {
    const Outcome outcome = Program({}, Stdin::pipe, Stdout::readerGone).finish(sampleAnswers());
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exitCode, 0);
}

TEST(Pipe, ReaderGoneAfterTheFirstPromptStillExitsCleanly) {
    Program program;
    const std::string start =
        asWritten("Please enter 4 scores as integers.\nPlease enter score 1: ");
    ASSERT_EQ(program.readOutput(start.size()), start);
    program.closeOutput();
    program.send("90\n");
    program.send("75\n");
    const Outcome rest = program.finish("-3\n100\n");
    EXPECT_EQ(rest.err, "");
    EXPECT_EQ(rest.exitCode, 0);
}

} // namespace
} // namespace scores_test
