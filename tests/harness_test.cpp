// SPDX-License-Identifier: MIT
// A program under test dies with its test, and so does everything it
// started, however the test ends: a program that hangs must not spin on
// after a failed or timed-out test.

#include "program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace scores_test {
namespace {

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
    bool ends() const {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{reader_, POLLIN, 0};
            char byte = 0;
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) < 0) {
                return false;
            }
            const ssize_t n = ::read(reader_, &byte, 1);
            if (n == 0) {
                return true;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
        }
    }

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

// The test's process killed while the program runs, as ctest kills it at
// its timeout, so that no destructor runs.
TEST(Harness, ProgramEndsWhenItsTestIsKilled) {
    if (underAnEmulator()) {
        GTEST_SKIP() << "checked without an emulator";
    }
    const HungProgram hung;
    const int test = ::fork();
    if (test == 0) {
        try {
            const Program program{ProgramOptions(hung.command())};
            if (program.readOutput(HungProgram::started.size()) == HungProgram::started) {
                ::kill(::getpid(), SIGKILL);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the hung program did not start";
    EXPECT_TRUE(hung.ends());
}

} // namespace
} // namespace scores_test
