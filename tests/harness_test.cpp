// SPDX-License-Identifier: MIT
// A program under test dies with its test, and so does everything it
// started, however the test or the whole run of the tests ends: a program
// that hangs must not spin on after a failed, timed-out or interrupted test.

#include "program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace scores_test {
namespace {

// Whether the reading end of a pipe or FIFO comes to its end, every writing
// end closed, within a few seconds; what was written to it meanwhile is
// appended to text.
bool comesToItsEnd(int reader, std::string *text = nullptr) {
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
        if (n == 1 && text != nullptr) {
            *text += byte;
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
    HungProgram() : fifo_(scratchFolder() + "/hung") {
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
// test's process alone, to the test's process and every process under it
// (as CTest ends a test at its timeout), to ctest's process alone, or to the
// process group that ctest and every test it runs share. No destructor runs.
enum class To { theTestAlone, theTestsTree, ctestAlone, theRunsGroup };

// The processes whose parent is the given one, as Linux's /proc lists them.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        // "PID (NAME) STATE PPID ...", where the name may hold anything.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t name = line.rfind(')');
        std::istringstream fields(name == std::string::npos ? "" : line.substr(name + 1));
        char state = 0;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) {
            children.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return children;
}

// Ends the process and every process under it, found by its parent, as
// CTest does: stopped first, so that it starts no more.
void killTree(pid_t pid) {
    ::kill(pid, SIGSTOP);
    for (const pid_t child : childrenOf(pid)) {
        killTree(child);
    }
    ::kill(pid, SIGKILL);
}

struct Ending {
    const char *name;
    int signal;
    To to;
};

std::ostream &operator<<(std::ostream &os, const Ending &ending) { return os << ending.name; }

class RunEnding : public testing::TestWithParam<Ending> {};

// The test's process, forked off the one standing for ctest: it makes a
// file, says where its folder is on told, starts the program, and once the
// program runs, sends the signal.
[[noreturn]] void runTheTest(const Ending &ending, const HungProgram &hung, int told) {
    try {
        const TextFile file("left", "a file the test leaves when it is killed\n");
        const std::string folder = scratchFolder();
        const Program program{ProgramOptions(hung.command())};
        if (::write(told, folder.data(), folder.size()) == static_cast<ssize_t>(folder.size()) &&
            program.readOutput(HungProgram::started.size()) == HungProgram::started) {
            if (ending.to == To::theTestsTree) {
                for (const pid_t child : childrenOf(::getpid())) {
                    killTree(child);
                }
            }
            const int to = ending.to == To::ctestAlone     ? ::getppid()
                           : ending.to == To::theRunsGroup ? 0
                                                           : ::getpid();
            ::kill(to, ending.signal);
            // A test whose ctest has gone waits on, as a test waits for a
            // program that never answers.
            std::this_thread::sleep_for(30s);
        }
    } catch (...) {
    }
    ::_exit(1);
}

// A forked process stands for ctest: it leads a process group of its own,
// as ctest does, and runs the test's process, which starts the program.
// Once the signal has ended the run, nothing it started runs on: neither
// the test's process, the program and its child, nor the test's keeper; and
// the test's folder is gone. Each of those processes holds the pipe that the
// run inherits, the program and its child through exec and the keeper as it
// holds everything the test held when it forked it off.
TEST_P(RunEnding, LeavesNothing) {
    if (underAnEmulator()) {
        GTEST_SKIP() << "checked without an emulator";
    }
    const Ending &ending = GetParam();
    if (ending.to == To::theTestsTree && !std::ifstream("/proc/self/stat")) {
        GTEST_SKIP() << "no /proc lists the processes under the test's";
    }
    const HungProgram hung;
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const int ctest = ::fork();
    if (ctest == 0) {
        ::close(held[0]);
        // The run ends by its signal even if the shell that started these
        // tests in the background made them ignore SIGINT.
        std::signal(ending.signal, SIG_DFL);
        if (::setpgid(0, 0) != 0) {
            ::_exit(1);
        }
        const int test = ::fork();
        if (test == 0) {
            runTheTest(ending, hung, held[1]);
        }
        int status = 0;
        if (test < 0 || ::waitpid(test, &status, 0) != test) {
            ::_exit(1);
        }
        // The test's status as a shell gives it; when the test's process
        // outlives this one, only the signal that ends this one.
        ::_exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1);
    }
    ::close(held[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(ctest, &status, 0), ctest);
    ASSERT_EQ(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status),
              128 + ending.signal)
        << "the hung program did not start";
    EXPECT_TRUE(hung.ends()) << "the program outlived the run";
    std::string folder;
    EXPECT_TRUE(comesToItsEnd(held[0], &folder)) << "something the run started outlived it";
    ::close(held[0]);
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(::access(folder.c_str(), F_OK), 0) << "the test's folder outlived the run";
}

const Ending endings[] = {
    {"ItsTestKilledAlone", SIGKILL, To::theTestAlone},
    {"ItsTestTimedOut", SIGKILL, To::theTestsTree},
    // As a supervisor or a CI runner's cancel often signals ctest.
    {"CTestInterruptedAlone", SIGINT, To::ctestAlone},
    {"CTestTerminatedAlone", SIGTERM, To::ctestAlone},
    {"CTestKilledAlone", SIGKILL, To::ctestAlone},
    {"CtrlC", SIGINT, To::theRunsGroup},  // as the terminal sends it
    {"HangUp", SIGHUP, To::theRunsGroup}, // the terminal's, as the shell passes it on
    {"Terminated", SIGTERM, To::theRunsGroup},
    {"Killed", SIGKILL, To::theRunsGroup},
};

INSTANTIATE_TEST_SUITE_P(Harness, RunEnding, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace scores_test
