// SPDX-License-Identifier: MIT
// Random inputs, compared against the C library's own "%d" conversion as an
// independent oracle. The numbers stay inside the int range, where "%d" is
// defined, so the two must agree on every input.

#include "program.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace scores_test {
namespace {

// What the program's count of reads with scanf("%d") from a stream holding
// input would store, starting from zeros. sscanf cannot say how much a failed conversion used:
// like the stream, it has skipped white space and taken a lone sign.
std::vector<int> scanfWouldStore(const std::string &input) {
    std::vector<int> stored(static_cast<std::size_t>(sampleCount()), 0);
    std::size_t pos = 0;
    for (int &score : stored) {
        int value = 0;
        int used = 0;
        if (std::sscanf(input.c_str() + pos, "%d%n", &value, &used) == 1) {
            score = value;
            pos += static_cast<std::size_t>(used);
            continue;
        }
        int skipped = 0;
        std::sscanf(input.c_str() + pos, " %n", &skipped);
        pos += static_cast<std::size_t>(skipped);
        if (pos < input.size() && (input[pos] == '+' || input[pos] == '-')) {
            ++pos;
        }
    }
    return stored;
}

class InputGenerator {
  public:
    explicit InputGenerator(std::uint32_t seed) : random_(seed) {}

    // A few tokens: numbers with or without sign and leading zeros, lone
    // signs and words, between runs of every kind of white space; some runs
    // of zeros or white space are long.
    std::string next() {
        std::string input;
        const int tokens = pick(7);
        for (int t = 0; t < tokens; ++t) {
            const int kind = pick(10);
            if (kind < 7) {
                input += number();
                // A digit straight after a number could carry it out of range.
                input += pick(4) == 0 ? word() : space(1);
            } else if (kind < 9) {
                input += pick(2) == 0 ? "+" : "-"; // may run into the next token
                input += space(0);
            } else {
                input += word() + space(1);
            }
        }
        return input;
    }

  private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    std::string number() {
        std::int64_t value = 0;
        switch (pick(3)) {
        case 0:
            value = pick(201) - 100;
            break;
        case 1:
            value = pick(2) == 0 ? INT_MAX : INT_MIN;
            break;
        default:
            value = static_cast<std::int32_t>(random_());
        }
        std::string text = value < 0 ? "-" : (pick(3) == 0 ? "+" : "");
        text += std::string(static_cast<std::size_t>(runLength(4)), '0');
        return text + std::to_string(value < 0 ? -value : value);
    }

    // Mostly short, but now and then a run of dozens of characters.
    int runLength(int shortLimit) { return pick(5) == 0 ? pick(50) : pick(shortLimit); }

    std::string word() { return std::string(1, "abzXZ_.#"[pick(8)]); }

    std::string space(int atLeast) {
        std::string text;
        const int length = atLeast + runLength(3);
        for (int i = 0; i < length; ++i) {
            text += " \t\n\v\f\r"[pick(6)];
        }
        return text;
    }

    std::mt19937 random_;
};

TEST(Differential, AgreesWithTheCLibraryOnRandomInputs) {
    InputGenerator generator(20261222);
    for (int round = 0; round < 300; ++round) {
        const std::string input = generator.next();
        SCOPED_TRACE("round " + std::to_string(round) + ", input \"" + input + "\"");
        const Outcome outcome = run(input);
        ASSERT_EQ(outcome.out, pipedOutput(scanfWouldStore(input)));
        ASSERT_TRUE(exitedCleanly(outcome));
    }
}

} // namespace
} // namespace scores_test
