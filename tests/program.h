// SPDX-License-Identifier: MIT
// Runs the scores program as a child process and talks to it through its
// standard streams, the way its users meet it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scores_test {

using namespace std::chrono_literals;

// Long enough for a sanitized build on a loaded machine; a missing flush
// shows up as a read that runs into this limit instead of a hung test.
inline constexpr std::chrono::milliseconds kReadTimeout = 10s;

// How long the output must stay silent to count as "the program is waiting".
inline constexpr std::chrono::milliseconds kQuietWindow = 300ms;

struct Outcome {
    std::string out;
    std::string err;
    int exitCode = -1; // 128 + signal number when the program was killed
};

// How long a read from a socket standing in for standard input waits
// before it fails.
inline constexpr std::chrono::milliseconds kReceiveTimeout = 300ms;

// file: a regular file, opened by the runner, which shares the open file,
// and so its offset, with the program, as `{ scores; cat; } < file` does.
// failingRead: a socket on which a read that finds nothing within
// kReceiveTimeout fails.
enum class Stdin { pipe, closed, file, failingRead };
// readerGone: a pipe whose reading end is closed before the program starts.
// fileOverSizeLimit: a regular file, under the file-size limit of 0 bytes
// that `ulimit -f 0` sets, so that every write to it goes past the limit.
enum class Stdout { pipe, devFull, readerGone, fileOverSizeLimit };

// The words that start the program (by default the one under test): the
// program itself, after what starts it when the host cannot (wine, or
// qemu-user and its arguments).
std::vector<std::string> programCommand(const std::string &program = SCORES_PROGRAM);

// A started child in a process group of its own, with whatever it starts.
// However the test ends, they all end: with this object, or with the test's
// process, even when it is killed alone or with every process under it, as
// CTest ends it at its timeout, or with the whole run, as Ctrl-C ends it, or
// with ctest alone.
class ProcessGroup {
  public:
    // Made before the child's pipes, which the keeper of the groups must not
    // hold open.
    ProcessGroup();
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup &) = delete;
    ProcessGroup &operator=(const ProcessGroup &) = delete;

    // Takes on the child, which leads its group (or is about to make it).
    void watch(int leader);
    int leader() const { return leader_; }

    // The child's exit code (128 + the signal number when it was killed), or
    // -1 when it has not exited within the timeout.
    int exitCode(std::chrono::milliseconds timeout = kReadTimeout) const;

  private:
    int leader_ = -1;
};

// How a Program starts: the words that start it (by default the program
// under test), with args after them, and what its standard streams are;
// inputFile is the file that Stdin::file opens.
struct ProgramOptions {
    explicit ProgramOptions(std::vector<std::string> words = programCommand())
        : command(std::move(words)) {}
    std::vector<std::string> command;
    std::vector<std::string> args;
    Stdin in = Stdin::pipe;
    Stdout out = Stdout::pipe;
    std::string inputFile;
};

class Program {
  public:
    explicit Program(const ProgramOptions &options = ProgramOptions());
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Writes bytes to the program's standard input.
    void send(std::string_view bytes) const;

    // Reads standard output until count bytes have arrived, the stream ends
    // or the timeout passes, and returns what arrived.
    std::string readOutput(std::size_t count,
                           std::chrono::milliseconds timeout = kReadTimeout) const;

    // Closes the reading end of standard output's pipe, as a reader that
    // goes away does.
    void closeOutput();

    // True when nothing arrives on standard output within the window.
    bool outputStaysQuiet(std::chrono::milliseconds window = kQuietWindow) const;

    // Writes input, closes standard input, collects both output streams to
    // their end and waits for the exit.
    Outcome finish(std::string_view input = {});

    // With Stdin::file: what the next reader of the file gets, read from the
    // open file the program has used.
    std::string restOfInput() const;

    // The process group the program runs in.
    int processGroup() const { return group_.leader(); }

  private:
    ProcessGroup group_;
    int inputFile_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
};

// The words as the null-terminated argument vector that exec and posix_spawn
// take; it points into words.
std::vector<char *> argvOf(std::vector<std::string> &words);

// One run with the whole input given at once.
Outcome run(std::string_view input, const std::vector<std::string> &args = {});

// Whether the run ended as every run must: nothing on standard error, and
// the exit status 0.
testing::AssertionResult exitedCleanly(const Outcome &outcome);

// Whether the program's text streams end each line in CR LF, as on Windows.
inline constexpr bool kWritesCrLf = SCORES_CRLF != 0;

// Turns every "\n" into "\r\n", as a terminal shows it.
std::string withCrLf(std::string_view text);

// The text with the line ends the program writes.
std::string asWritten(std::string_view text);

// The dialogue's texts (tests/sample.cpp). The tests take them from the
// sample alone, tests/sample-answers and the exact bytes the program writes
// for them through pipes, tests/sample-output, never from the program's
// source; all texts are in "\n" lines unless they say otherwise.
std::string sampleAnswers();
std::string sampleOutput();

// The sample answers, one per entry, without their line ends.
std::vector<std::string> sampleAnswerLines();

// The count of the program under test, as the sample states it: one answer
// for each prompt.
int sampleCount();

// The header line, the prompt of that number, and the listing of the given
// scores: a rule line, a row for each score right-aligned in the sample's
// field, a rule line.
std::string header(int count = sampleCount());
std::string prompt(int number);
std::string listing(const std::vector<int> &scores);

// What the program writes for a count when its input has no echo: the
// header, the count's prompts and the listing. read holds the scores that
// the reads give in turn: the count's first are listed, and 0 for each read
// past them.
std::string dialogue(const std::vector<int> &read, int count = sampleCount());

// The same with the line ends the program writes.
std::string pipedOutput(const std::vector<int> &read, int count = sampleCount());

// What the program has written when it waits at the prompt of that number,
// with the line ends it writes.
std::string upToPrompt(int number, int count = sampleCount());

// What a terminal shows of the output (without its CR LF line ends): the
// text typed at each prompt in turn echoed after it ("" where nothing was).
std::string withEchoes(std::string output, const std::vector<std::string> &typed);

// The sample at a terminal: each sample answer echoed after its prompt.
std::string sampleTerminalSession();

struct Calls {
    int readsOfStandardInput = 0;
    int writesToStandardOutput = 0;
};

// The folder of this process's files, made on first use: once this process
// has ended, however it ends, it is removed with everything in it.
std::string scratchFolder();

// A run of a command, by default the program under test, under strace
// (Linux's alone), which logs every call that reads or writes to a file named
// for the test in the scratch folder and removed with the object.
class Trace {
  public:
    explicit Trace(const std::string &name,
                   const std::vector<std::string> &command = programCommand());
    ~Trace();
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    // The words that run the command under strace; empty when the calls
    // cannot be counted here, for the reason whyNot() gives.
    const std::vector<std::string> &command() const { return command_; }
    std::string whyNot() const;

    // The calls that read standard input and write standard output, whichever
    // of read, readv, write, writev and their kin the C library makes them
    // with; a write that wrote nothing is not counted.
    Calls calls() const;

  private:
    std::string log_;
    std::vector<std::string> command_;
};

// The bytes of a file.
std::string fileText(const std::string &path);

// A file of the given text, named for the test in the scratch folder;
// removed with the object.
class TextFile {
  public:
    TextFile(const std::string &name, const std::string &text);
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

} // namespace scores_test
