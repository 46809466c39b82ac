// SPDX-License-Identifier: MIT
// A program under test dies with its test, and so does everything it
// started, however the test or the whole run of the tests ends: a program
// that hangs must not spin on after a failed, timed-out or interrupted test.

#include "program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scores_test {
namespace {

// Whether the reading end of a pipe or FIFO comes to its end, every writing
// end closed, within a few seconds.
bool comesToItsEnd(int reader) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{reader, POLLIN, 0};
        const int events = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (events < 0 && errno == EINTR) {
            continue;
        }
        if (events <= 0) {
            return false;
        }
        char byte = 0;
        const ssize_t n = ::read(reader, &byte, 1);
        if (n == 0) {
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
}

// A program that never answers, with a child of its own, as the program
// under an emulator or strace is; it says when both are running. Both hold
// a FIFO open for writing, so its reading end comes to its end once neither
// of them runs, whoever reaps them.
class HungProgram {
  public:
    HungProgram() : fifo_(testing::TempDir() + "scores-hung-" + std::to_string(::getpid())) {
        if (::mkfifo(fifo_.c_str(), 0600) == 0) {
            reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~HungProgram() {
        ::close(reader_);
        ::unlink(fifo_.c_str());
    }
    HungProgram(const HungProgram &) = delete;
    HungProgram &operator=(const HungProgram &) = delete;

    std::vector<std::string> command() const {
        return {"/bin/sh", "-c", R"(exec 3>"$0"; sleep 30 & echo started; wait)", fifo_};
    }
    static inline const std::string started = "started\n";

    // Whether the program and its child have both ended within a few
    // seconds; asked once they have started.
    bool ends() const { return comesToItsEnd(reader_); }

  private:
    std::string fifo_;
    int reader_ = -1;
};

// The runner is the same for every program, so it is checked where the
// tests start the program themselves.
bool underAnEmulator() { return programCommand().size() > 1; }

// Leaving the test's scope, as a failed assertion does too.
TEST(Harness, ProgramEndsWhenItsTestReturns) {
    if (underAnEmulator()) {
        GTEST_SKIP() << "checked without an emulator";
    }
    const HungProgram hung;
    {
        const Program program{ProgramOptions(hung.command())};
        ASSERT_EQ(program.readOutput(HungProgram::started.size()), HungProgram::started);
    }
    EXPECT_TRUE(hung.ends());
}

// How a run of the tests ends while a test's program runs: a signal to the
// test's process alone, or to the process group that ctest and every test
// it runs share. No destructor runs.
struct Ending {
    const char *name;
    int signal;
    bool toTheRunsGroup;
};

std::ostream &operator<<(std::ostream &os, const Ending &ending) { return os << ending.name; }

class RunEnding : public testing::TestWithParam<Ending> {};

// A forked process stands for the run: it leads a process group of its own,
// as ctest does, and is the test's process that starts the program. Once it
// has ended, nothing it started runs on: neither the program and its child
// nor the keeper. Each of them holds the pipe that the run inherits, the
// program and its child through exec and the keeper as it holds everything
// the run held when it forked it off.
TEST_P(RunEnding, LeavesNoProgramRunning) {
    if (underAnEmulator()) {
        GTEST_SKIP() << "checked without an emulator";
    }
    const Ending &ending = GetParam();
    const HungProgram hung;
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const int run = ::fork();
    if (run == 0) {
        ::close(held[0]);
        // The run ends by its signal even if the shell that started these
        // tests in the background made them ignore SIGINT.
        std::signal(ending.signal, SIG_DFL);
        try {
            if (::setpgid(0, 0) == 0) {
                const Program program{ProgramOptions(hung.command())};
                if (program.readOutput(HungProgram::started.size()) == HungProgram::started) {
                    ::kill(ending.toTheRunsGroup ? 0 : ::getpid(), ending.signal);
                }
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(held[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.signal)
        << "the hung program did not start";
    EXPECT_TRUE(hung.ends()) << "the program outlived the run";
    EXPECT_TRUE(comesToItsEnd(held[0])) << "something the run started outlived it";
    ::close(held[0]);
}

const Ending endings[] = {
    {"ItsTestKilledAlone", SIGKILL, false}, // as ctest kills it at its timeout
    {"CtrlC", SIGINT, true},                // as the terminal sends it
    {"HangUp", SIGHUP, true},               // the terminal's, as the shell passes it on
    {"Terminated", SIGTERM, true},
    {"Killed", SIGKILL, true},
};

INSTANTIATE_TEST_SUITE_P(Harness, RunEnding, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace scores_test
