// SPDX-License-Identifier: MIT
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char **environ;

namespace scores_test {
namespace {

[[noreturn]] void fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void closeFd(int &fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The runner starts its children from one thread, so a descriptor marked
// just after it is made cannot leak into a child started in between.
void closeOnExec(int fd) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        fail("fcntl");
    }
}

void makePipe(int (&ends)[2]) {
    if (::pipe(ends) != 0) {
        fail("pipe");
    }
    closeOnExec(ends[0]);
    closeOnExec(ends[1]);
}

// The keeper, a process that outlives this one: when this process ends,
// however it ends, the one writing end of the keeper's pipe closes, and the
// keeper kills every process group it was told of and not told has ended,
// and then removes this process's folder with everything in it.
// It is forked off before this process's first child, so that it holds none
// of the children's pipes open; a process forked off this one starts its own.
// It is no process's child, as the process that forks it off exits at once,
// so that whatever ends this process and every process under it, as CTest
// does at a test's timeout, does not find it. It leads a session of its own,
// with no terminal, so that nothing that ends a whole run of the tests
// reaches it either: Ctrl-C's SIGINT, a SIGTERM or SIGKILL to the process
// group the run shares with this process, or the terminal's hang-up. This
// process waits for its word on ready that it is out of reach, so that no
// child is started while a signal to the run can still end the keeper; the
// keeper holds ready open until it exits, so that this process can wait for
// it to finish.
void keep(int lifeline, int ready, const std::string &folder) {
    if (::setsid() < 0 || ::write(ready, "", 1) != 1) {
        ::_exit(1);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        ::close(fd); // holds no test's output open
    }
    std::vector<int> groups;
    int group = 0;
    for (;;) {
        const ssize_t n = ::read(lifeline, &group, sizeof group);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != static_cast<ssize_t>(sizeof group)) {
            break;
        }
        if (group > 0) {
            groups.push_back(group);
        } else {
            groups.erase(std::remove(groups.begin(), groups.end(), -group), groups.end());
        }
    }
    for (const int left : groups) {
        ::kill(-left, SIGKILL);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::_exit(0);
}

// The process the tests started as, and its parent then.
const pid_t startedAs = ::getpid();
const pid_t startedBy = ::getppid();

// A test whose parent ends, as when a signal to CTest's process alone ends
// it, ends at once too, by a signal the system sends: otherwise it would run
// on, orphaned, until its own waits ended. The keeper then ends the rest.
// Linux's alone; elsewhere such a test runs to its own end.
void endWithTheParent() {
#ifdef __linux__
    // A process forked off this one ends with the process it was forked
    // off; a parent that has ended already has another number by now.
    const pid_t parent = ::getpid() == startedAs ? startedBy : ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        fail("prctl");
    }
    if (::getppid() != parent) {
        ::raise(SIGKILL); // the parent ended before the signal was asked for
    }
#endif
}

// This process's keeper: the writing end of its pipe, the reading end that
// comes to its end once the keeper has finished, and the folder it removes.
struct Keeper {
    int owner = -1;
    int lifeline = -1;
    int finished = -1;
    std::string folder;
    ~Keeper() {
        if (owner == ::getpid()) {
            ::close(lifeline);
            char byte = 0;
            while (::read(finished, &byte, 1) < 0 && errno == EINTR) {
            }
            ::close(finished);
        }
    }
    Keeper() = default;
    Keeper(const Keeper &) = delete;
    Keeper &operator=(const Keeper &) = delete;
};

// This process's keeper, started first if this process has none.
const Keeper &processKeeper() {
    static Keeper keeper;
    if (keeper.owner != ::getpid()) {
        // The ends held for the process this one was forked from.
        closeFd(keeper.lifeline);
        closeFd(keeper.finished);
        endWithTheParent();
        // A folder of a name no other process can have taken before it.
        std::string folder = testing::TempDir() + "scores-tests-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            fail("mkdtemp " + folder);
        }
        keeper.folder = folder;
        int ends[2];
        int ready[2];
        makePipe(ends);
        makePipe(ready);
        const pid_t parent = ::fork();
        if (parent < 0) {
            ::rmdir(folder.c_str());
            fail("fork");
        }
        if (parent == 0) {
            ::close(ends[1]);
            ::close(ready[0]);
            if (::fork() == 0) {
                keep(ends[0], ready[1], keeper.folder);
            }
            ::_exit(0);
        }
        ::close(ends[0]);
        ::close(ready[1]);
        ::waitpid(parent, nullptr, 0);
        char byte = 0;
        ssize_t n = 0;
        while ((n = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        if (n != 1) {
            ::close(ends[1]);
            ::close(ready[0]);
            ::rmdir(folder.c_str());
            throw std::runtime_error("the keeper did not start");
        }
        keeper.owner = ::getpid();
        keeper.lifeline = ends[1];
        keeper.finished = ready[0];
    }
    return keeper;
}

// Tells the keeper of a group to end with this process (a positive group),
// or that it has ended (its negation). A record is smaller than PIPE_BUF,
// so it is written and read whole.
void tellKeeper(int record) {
    if (::write(processKeeper().lifeline, &record, sizeof record) !=
        static_cast<ssize_t>(sizeof record)) {
        fail("write to the keeper");
    }
}

int msLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Appends what one read gets to text; false at the end of the stream.
bool readSome(int fd, std::string &text) {
    char chunk[65536];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
        return true;
    }
    if (n <= 0) {
        return false;
    }
    text.append(chunk, static_cast<std::size_t>(n));
    return true;
}

} // namespace

ProcessGroup::ProcessGroup() { processKeeper(); }

std::string scratchFolder() { return processKeeper().folder; }

void ProcessGroup::watch(int leader) {
    leader_ = leader;
    tellKeeper(leader);
}

ProcessGroup::~ProcessGroup() {
    if (leader_ <= 0) {
        return;
    }
    ::kill(-leader_, SIGKILL);
    ::kill(leader_, SIGKILL); // in case it has not made its group yet
    // Reaped only now, so that no other group can take its number before the
    // kill.
    ::waitpid(leader_, nullptr, 0);
    try {
        tellKeeper(-leader_);
    } catch (const std::runtime_error &) {
        // The keeper then ends a group that has already ended.
    }
}

int ProcessGroup::exitCode(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        siginfo_t info{};
        // WNOWAIT leaves the child to be reaped by the destructor.
        if (::waitid(P_PID, static_cast<id_t>(leader_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == leader_) {
            return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(1ms);
    }
}

std::vector<std::string> programCommand(const std::string &program) {
    std::vector<std::string> words = {SCORES_EMULATOR};
    words.push_back(program);
    return words;
}

std::vector<char *> argvOf(std::vector<std::string> &words) {
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

namespace {

// A connected pair of sockets, the first to read from: a read on it that
// finds nothing within kReceiveTimeout fails.
void makeFailingReadSocket(int (&ends)[2]) {
    const timeval timeout{
        0, static_cast<suseconds_t>(std::chrono::microseconds(kReceiveTimeout).count())};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0 ||
        ::setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        fail("socketpair");
    }
    closeOnExec(ends[0]);
    closeOnExec(ends[1]);
}

// The program's ends of its standard streams, and the runner's.
struct Ends {
    int in[2] = {-1, -1}; // the program reads from in[0] (or the input file)
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int inputFile = -1;
    int outputFile = -1;
};

Ends makeEnds(const ProgramOptions &options) {
    Ends ends;
    if (options.in == Stdin::failingRead) {
        makeFailingReadSocket(ends.in);
    } else {
        makePipe(ends.in);
    }
    makePipe(ends.out);
    makePipe(ends.err);
    if (options.in == Stdin::file) {
        ends.inputFile = ::open(options.inputFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (ends.inputFile < 0) {
            fail("open " + options.inputFile);
        }
    }
    if (options.out == Stdout::fileOverSizeLimit) {
        const std::string output = scratchFolder() + "/output";
        ends.outputFile = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (ends.outputFile < 0) {
            fail("open " + output);
        }
    }
    return ends;
}

// The program's standard streams, as the options ask.
void redirect(posix_spawn_file_actions_t &actions, const ProgramOptions &options,
              const Ends &ends) {
    if (options.in == Stdin::file) {
        posix_spawn_file_actions_adddup2(&actions, ends.inputFile, 0);
    } else if (options.in == Stdin::closed) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, ends.in[0], 0);
    }
    if (options.out == Stdout::devFull) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    } else if (options.out == Stdout::fileOverSizeLimit) {
        posix_spawn_file_actions_adddup2(&actions, ends.outputFile, 1);
    } else {
        posix_spawn_file_actions_adddup2(&actions, ends.out[1], 1);
    }
    posix_spawn_file_actions_adddup2(&actions, ends.err[1], 2);
}

// The program starts with the signal dispositions a shell gives it, not
// with this runner's ignored SIGPIPE, nor with any ignored SIGXFSZ that this
// runner was started with, and leads a process group of its own, which
// holds whatever it starts. Returns posix_spawn's error number.
int spawn(pid_t &pid, std::vector<std::string> words, const ProgramOptions &options,
          const Ends &ends) {
    // With Stdout::fileOverSizeLimit, the file-size limit that `ulimit -f 0`
    // sets is this runner's while it starts the program, which inherits it;
    // this runner writes no file meanwhile.
    const bool limited = options.out == Stdout::fileOverSizeLimit;
    rlimit limit{};
    if (limited) {
        if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
            fail("getrlimit");
        }
        const rlimit none{0, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) {
            fail("setrlimit");
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    redirect(actions, options, ends);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char *> argv = argvOf(words);
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (limited) {
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

} // namespace

Program::Program(const ProgramOptions &options) {
    // The program may exit before it has read all its input; a write to it
    // must then fail with EPIPE rather than kill the test.
    std::signal(SIGPIPE, SIG_IGN);

    Ends ends = makeEnds(options);
    inputFile_ = ends.inputFile;
    if (options.out == Stdout::readerGone) {
        closeFd(ends.out[0]);
    }
    std::vector<std::string> words = options.command;
    words.insert(words.end(), options.args.begin(), options.args.end());
    pid_t pid = -1;
    const int spawned = spawn(pid, words, options, ends);
    closeFd(ends.outputFile);
    ::close(ends.in[0]);
    ::close(ends.out[1]);
    ::close(ends.err[1]);
    stdin_ = ends.in[1];
    stdout_ = ends.out[0];
    stderr_ = ends.err[0];
    if (spawned != 0) {
        closeFd(stdin_);
        closeFd(stdout_);
        closeFd(stderr_);
        errno = spawned;
        fail("posix_spawn " + words.front());
    }
    group_.watch(pid);
}

// The descriptors close before the group ends with group_.
Program::~Program() {
    closeFd(inputFile_);
    closeFd(stdin_);
    closeFd(stdout_);
    closeFd(stderr_);
}

void Program::send(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t n = ::write(stdin_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail("write to the program");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string Program::readOutput(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    while (text.size() < count) {
        pollfd ready{stdout_, POLLIN, 0};
        if (::poll(&ready, 1, msLeft(deadline)) <= 0 || !readSome(stdout_, text)) {
            break;
        }
    }
    return text;
}

void Program::closeOutput() { closeFd(stdout_); }

bool Program::outputStaysQuiet(std::chrono::milliseconds window) const {
    pollfd ready{stdout_, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(window.count())) == 0;
}

Outcome Program::finish(std::string_view input) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
    if (input.empty()) {
        closeFd(stdin_);
    }
    // Write and read at once: a large input must not block on a full pipe
    // while the program blocks on a full output pipe.
    while (stdout_ >= 0 || stderr_ >= 0) {
        pollfd fds[3] = {{stdin_, POLLOUT, 0}, {stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}};
        if (::poll(fds, 3, msLeft(deadline)) <= 0) {
            break; // out of time: the destructor kills the program
        }
        if (fds[0].revents != 0) {
            const ssize_t n =
                ::write(stdin_, input.data(), std::min<std::size_t>(input.size(), 65536));
            if (n > 0) {
                input.remove_prefix(static_cast<std::size_t>(n));
            }
            if (input.empty() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                closeFd(stdin_); // all written, or the program stopped reading
            }
        }
        if (fds[1].revents != 0 && !readSome(stdout_, outcome.out)) {
            closeFd(stdout_);
        }
        if (fds[2].revents != 0 && !readSome(stderr_, outcome.err)) {
            closeFd(stderr_);
        }
    }
    closeFd(stdin_);
    if (stdout_ < 0 && stderr_ < 0) {
        outcome.exitCode = group_.exitCode(std::chrono::milliseconds(msLeft(deadline)));
    }
    return outcome;
}

std::string Program::restOfInput() const {
    std::string rest;
    while (readSome(inputFile_, rest)) {
    }
    return rest;
}

Outcome run(std::string_view input, const std::vector<std::string> &args) {
    ProgramOptions options;
    options.args = args;
    return Program(options).finish(input);
}

testing::AssertionResult exitedCleanly(const Outcome &outcome) {
    if (outcome.err.empty() && outcome.exitCode == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "exit status " << outcome.exitCode << ", standard error \"" << outcome.err << '"';
}

std::string asWritten(std::string_view text) {
    return kWritesCrLf ? withCrLf(text) : std::string(text);
}

std::string withCrLf(std::string_view text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

Trace::Trace(const std::string &name, const std::vector<std::string> &command)
    : log_(scratchFolder() + "/" + name + "-calls.strace") {
    const std::string strace = SCORES_STRACE;
    // Under wine, strace would count wine's calls, not the program's.
    if (strace.empty() || kWritesCrLf) {
        return;
    }
    // LeakSanitizer stops the world with ptrace, which it cannot do under strace.
    command_ = {
        strace, "-f",
        "-e",   "trace=read,readv,pread64,preadv,preadv2,write,writev,pwrite64,pwritev,pwritev2",
        "-E",   "ASAN_OPTIONS=detect_leaks=0",
        "-o",   log_};
    command_.insert(command_.end(), command.begin(), command.end());
}

Trace::~Trace() { std::remove(log_.c_str()); }

std::string Trace::whyNot() const {
    return kWritesCrLf ? "under wine, strace would count wine's calls, not the program's"
                       : "strace is not installed, so the calls cannot be counted";
}

Calls Trace::calls() const {
    std::istringstream trace(fileText(log_));
    const std::vector<std::string> reads = {"read", "readv", "pread64", "preadv", "preadv2"};
    const std::vector<std::string> writes = {"write", "writev", "pwrite64", "pwritev", "pwritev2"};
    const auto isOneOf = [](const std::string &name, const std::vector<std::string> &names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    Calls calls;
    // A write that wrote nothing is none of the output: node's WASI writes
    // an empty buffer after every write the module asks of it.
    const auto count = [&](const std::string &call, const std::string &fd,
                           const std::string &line) {
        // What the call returned: the number after the line's last " = ".
        const std::size_t equals = line.rfind(" = ");
        const long result =
            equals == std::string::npos ? -1 : std::strtol(line.c_str() + equals + 3, nullptr, 10);
        if (fd == "0" && isOneOf(call, reads)) {
            ++calls.readsOfStandardInput;
        } else if (fd == "1" && isOneOf(call, writes) && result != 0) {
            ++calls.writesToStandardOutput;
        }
    };
    // Each call is a line "PID NAME(FD, ...) = RESULT", or a line "PID
    // NAME(FD, ... <unfinished ...>" that a later "PID <... NAME resumed>
    // ...) = RESULT" line of the same process finishes.
    std::map<std::string, std::pair<std::string, std::string>> unfinished;
    for (std::string line; std::getline(trace, line);) {
        const std::string pid = line.substr(0, line.find(' '));
        if (line.find("<... ") != std::string::npos &&
            line.find(" resumed>") != std::string::npos) {
            const auto started = unfinished.find(pid);
            if (started != unfinished.end()) {
                count(started->second.first, started->second.second, line);
                unfinished.erase(started);
            }
            continue;
        }
        const std::size_t name = line.find_first_not_of("0123456789 ");
        const std::size_t open = line.find('(');
        if (name == std::string::npos || open == std::string::npos || open < name) {
            continue;
        }
        const std::string call = line.substr(name, open - name);
        const std::string fd = line.substr(open + 1, line.find(',', open) - open - 1);
        if (line.find("<unfinished ...>") != std::string::npos) {
            unfinished[pid] = {call, fd};
        } else {
            count(call, fd, line);
        }
    }
    return calls;
}

std::string fileText(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TextFile::TextFile(const std::string &name, const std::string &text)
    : path_(scratchFolder() + "/" + name) {
    std::ofstream file(path_, std::ios::binary);
    file << text;
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path_);
    }
}

TextFile::~TextFile() { std::remove(path_.c_str()); }

} // namespace scores_test
