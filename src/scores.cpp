// SPDX-License-Identifier: MIT
// scores: asks for a fixed number of integer scores, one prompt each, and
// lists them back as a right-aligned column between two rule lines.

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// How many characters of a run of white space or digits are taken one at a
// time. The rest of a longer run goes to one scanf call, whose own loop costs
// less per character than a call per character.
constexpr int quickRun = 16;

// The character after a run that one scanf call has taken: EOF when scanf met
// the end of the input or a read error, and the next character otherwise.
int afterSkippedRun(int scanned) { return scanned == EOF ? EOF : std::getchar(); }

// Skips the rest of a long run of white space with one scanf call and returns
// what scanf returns. The program never sets a locale, so both forms skip the
// same six characters as isSpace; each is the faster one with its C library.
// MinGW's scanf, which std::scanf is on Windows, tests each character of a
// " " directive with isspace but looks a scan set up in a table; glibc skips
// a " " directive faster than it matches a scan set.
int skipSpaceRun() {
#ifdef __MINGW32__
    return std::scanf("%*[ \t\n\v\f\r]");
#else
    return std::scanf(" ");
#endif
}

// Takes white space from standard input and returns the first other
// character (or EOF), taken too.
int nextNonSpace() {
    int c = std::getchar();
    for (int taken = 1; isSpace(c) && taken < quickRun; ++taken) {
        c = std::getchar();
    }
    if (isSpace(c)) {
        c = afterSkippedRun(skipSpaceRun());
    }
    return c;
}

// Reads one decimal integer from standard input as scanf's "%d" would:
// white space is skipped, an optional sign and the digits are taken, and the
// first character that cannot continue the number stays in the input. A sign
// with no digit after it is consumed and the read fails. Unlike "%d", a number
// outside the int range is clamped to it rather than undefined, and a digit
// run of any length is consumed in constant memory.
std::optional<int> readInteger() {
    // Once input has ended or failed, every read fails at once. Not every C
    // library keeps the end of input sticky; where it does not, a terminal
    // would wait again after the user typed the end-of-input key.
    if (std::feof(stdin) != 0 || std::ferror(stdin) != 0) {
        return std::nullopt;
    }
    int c = nextNonSpace();
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        c = std::getchar();
    }
    if (!isDigit(c)) {
        std::ungetc(c, stdin); // does nothing at the end of input
        return std::nullopt;
    }
    // The magnitude saturates one past the largest int, which is exactly
    // the magnitude of the smallest one.
    constexpr long long limit = std::numeric_limits<int>::max() + 1LL;
    constexpr int base = 10;
    long long magnitude = 0;
    for (int taken = 1; isDigit(c); taken = (taken % quickRun) + 1) {
        magnitude = std::min((magnitude * base) + (c - '0'), limit);
        // In a long run, leading zeros add nothing, and once the magnitude
        // is at its limit no further digit changes it.
        if (taken == quickRun && magnitude == 0) {
            c = afterSkippedRun(std::scanf("%*[0]"));
        } else if (taken == quickRun && magnitude == limit) {
            c = afterSkippedRun(std::scanf("%*[0123456789]"));
        } else {
            c = std::getchar();
        }
    }
    std::ungetc(c, stdin);
    return static_cast<int>(negative ? -magnitude : std::min(magnitude, limit - 1));
}

} // namespace

void readScores(int *a, int size) {
    std::printf("Please enter %d scores as integers.\n", size);
    for (int i = 0; i < size; ++i) {
        std::printf("Please enter score %d: ", i + 1);
        // Make the prompt visible before the read waits, also on a pipe.
        std::fflush(stdout);
        if (const std::optional<int> score = readInteger()) {
            a[i] = *score;
        }
    }
}

void printArray(const int *a, int size) {
    // A size below zero lists no row, and must not move end before a.
    const int *const end = a + std::max(size, 0);
    const char *const rule = "------------\n";
    std::printf("%s", rule);
    for (const int *p = a; p < end; ++p) {
        std::printf("%12d\n", *p);
    }
    std::printf("%s", rule);
}

int main() {
    // A reader that has gone away must not end the program with a signal:
    // the write fails instead and is ignored like any other output failure,
    // so the exit status stays 0. Windows has no SIGPIPE.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Long input takes fewer reads through a larger buffer. A read from a
    // terminal or a pipe still returns what has arrived, so no answer waits
    // longer. Static, because the C library may use it until the program exits.
    constexpr std::size_t inputBufferSize = 65536;
    static char inputBuffer[inputBufferSize];
    std::setvbuf(stdin, inputBuffer, _IOFBF, inputBufferSize);

    constexpr int size = 4;
    int scores[size] = {}; // a score that no read fills lists as 0
    readScores(scores, size);
    printArray(scores, size);
    return 0;
}
