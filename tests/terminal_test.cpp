// SPDX-License-Identifier: MIT
// The dialogue at a terminal: a pseudo-terminal stands in for the user's
// console, so the screen holds the program's output and the echo of what was
// typed, with the terminal's CR LF line ends.

#include "program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace scores_test {
namespace {

class Terminal {
  public:
    // Starts the words given, by default the program itself, in a session
    // of its own whose controlling terminal is the new terminal, as a login
    // at a terminal starts a shell.
    explicit Terminal(std::vector<std::string> words = programCommand()) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::fcntl(master_, F_SETFD, FD_CLOEXEC) != 0 || ::grantpt(master_) != 0 ||
            ::unlockpt(master_) != 0 || ::ptsname(master_) == nullptr) {
            return;
        }
        // Made before the fork: the child only opens the terminal and calls exec.
        const std::string terminal = ::ptsname(master_);
        std::vector<char *> argv = argvOf(words);
        const int pid = ::fork();
        if (pid == 0) {
            // The first terminal a session leader opens becomes its
            // controlling terminal; the BSDs and macOS ask for it.
            const int fd = ::setsid() < 0 ? -1 : ::open(terminal.c_str(), O_RDWR);
            if (fd < 0 || ::dup2(fd, 0) < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) {
                ::_exit(127);
            }
            if (fd > 2) {
                ::close(fd);
            }
#ifdef TIOCSCTTY
            ::ioctl(0, TIOCSCTTY, 0);
#endif
            std::signal(SIGPIPE, SIG_DFL); // as a shell starts it, not as this runner ignores it
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid > 0) {
            session_.watch(pid);
        }
    }
    ~Terminal() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool started() const { return session_.leader() > 0; }

    void type(const std::string &keys) const {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Everything the terminal has shown so far.
    const std::string &screen() const { return screen_; }

    // Reads until the screen ends with text; false when the time is up first.
    bool waitFor(const std::string &text) {
        while (!endsWith(screen_, text)) {
            if (!readMore()) {
                return false;
            }
        }
        return true;
    }

    // Reads until the program has exited and closed the terminal.
    void readToEnd() {
        while (readMore()) {
        }
    }

    bool quiet() const {
        pollfd ready{master_, POLLIN, 0};
        return ::poll(&ready, 1, static_cast<int>(kQuietWindow.count())) == 0;
    }

    // The exit status, or -1 when the program has not ended in time.
    int exitCode() const { return session_.exitCode(); }

  private:
    static bool endsWith(const std::string &text, const std::string &end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    bool readMore() {
        pollfd ready{master_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(kReadTimeout.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0) {
            return false; // EIO: the program has exited and closed the terminal
        }
        screen_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    ProcessGroup session_; // made first, before the terminal
    std::string screen_;
    int master_ = -1;
};

TEST(Terminal, SampleSessionLooksAsDescribed) {
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    int number = 0;
    for (const std::string &answer : sampleAnswerLines()) {
        ASSERT_TRUE(terminal.waitFor(prompt(++number))) << terminal.screen();
        ASSERT_TRUE(terminal.quiet()) << "did not wait for answer " << number;
        terminal.type(answer + "\r"); // the Enter key sends CR
    }
    terminal.readToEnd();
    EXPECT_EQ(terminal.screen(), withCrLf(sampleTerminalSession()));
    EXPECT_EQ(terminal.exitCode(), 0);
}

TEST(Terminal, EndOfInputKeyEndsTheDialogueAtOnce) {
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitFor(prompt(1))) << terminal.screen();
    terminal.type("90\r");
    ASSERT_TRUE(terminal.waitFor(prompt(2))) << terminal.screen();
    terminal.type("\x04"); // Ctrl-D, the end-of-input key
    // Nothing more is typed: the remaining prompts and the listing must come
    // without another wait.
    terminal.readToEnd();
    EXPECT_EQ(terminal.screen(), withCrLf(withEchoes(dialogue({90}), {"90\n"})));
    EXPECT_EQ(terminal.exitCode(), 0);
}

// Standard output is fully buffered at a terminal too, as through a pipe: the
// header goes out with the first prompt, each later prompt in a write of its
// own, and the whole listing in one write at exit. strace counts the writes
// of the program (or of the emulator that runs it).
TEST(Terminal, WritesAsThroughAPipe) {
    const Trace trace("terminal");
    if (trace.command().empty()) {
        GTEST_SKIP() << trace.whyNot();
    }
    Terminal terminal(trace.command());
    ASSERT_TRUE(terminal.started());
    int number = 0;
    for (const std::string &answer : sampleAnswerLines()) {
        ASSERT_TRUE(terminal.waitFor(prompt(++number))) << terminal.screen();
        terminal.type(answer + "\r"); // the Enter key sends CR
    }
    terminal.readToEnd();
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_EQ(trace.calls().writesToStandardOutput, sampleCount() + 1);
}

} // namespace
} // namespace scores_test
