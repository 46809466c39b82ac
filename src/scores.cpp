// SPDX-License-Identifier: MIT
// scores: asks for a fixed number of integer scores, one prompt each, and
// lists them back as a right-aligned column between two rule lines.

#include <algorithm>
// WASI has no signals; a failed write there is an error code.
#ifndef __wasi__
#include <csignal>
#endif
#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
// getc_unlocked is POSIX, and POSIX declares it only in the C header.
#include <stdio.h> // NOLINT(modernize-deprecated-headers)

namespace {

// The next character of standard input, or EOF. The program has one thread,
// so it reads without taking the stream's lock for every character; the
// unlocked read has another name in each C library.
int nextChar() {
#ifdef _WIN32
    return _getc_nolock(stdin);
#else
    return getc_unlocked(stdin);
#endif
}

// Space, and tab to carriage return: the six white-space characters of the
// "C" locale, which the program never leaves.
bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(int c) { return c >= '0' && c <= '9'; }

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
    int c = nextChar();
    while (isSpace(c)) {
        c = nextChar();
    }
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        c = nextChar();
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
    while (isDigit(c)) {
        magnitude = std::min((magnitude * base) + (c - '0'), limit);
        c = nextChar();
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
    // so the exit status stays 0. Windows and WASI have no SIGPIPE.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Nor must a write past a file-size limit (`ulimit -f`): with SIGXFSZ
    // ignored it fails like any other. Windows and WASI have no SIGXFSZ.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The buffers are static, because the C library may use them until the
    // program exits. Long input takes fewer reads through a larger buffer; a
    // read from a terminal or a pipe still returns what has arrived, so no
    // answer waits longer.
    constexpr std::size_t inputBufferSize = 65536;
    static char inputBuffer[inputBufferSize];
    std::setvbuf(stdin, inputBuffer, _IOFBF, inputBufferSize);
    // Output is fully buffered on every kind of output, a terminal too, where
    // the C library would otherwise write each line on its own: the header
    // goes out with the first prompt, and the listing in one write at exit.
    static char outputBuffer[BUFSIZ];
    std::setvbuf(stdout, outputBuffer, _IOFBF, BUFSIZ);

    // The count. The tests also build the program with other counts, to try
    // the dialogue's rules for none, one, more than this one and fewer than none.
#ifdef SCORES_TEST_COUNT
    constexpr int size = SCORES_TEST_COUNT;
#else
    constexpr int size = 4;
#endif
    // C++ has no array of fewer than one element; for a count below one the
    // one element is neither read nor listed.
    int scores[std::max(size, 1)] = {}; // a score that no read fills lists as 0
    readScores(scores, size);
    printArray(scores, size);
    return 0;
}
