// SPDX-License-Identifier: MIT
// The dialogue's texts, read from the sample: tests/sample-output is the
// program's output for tests/sample-answers, one answer to each prompt. Its
// first line is the header, which holds the count; the prompts follow on
// one line, each holding its number; the listing ends it, each row the
// width of the field, between two rule lines. Every text a test expects is
// built from these, so the texts change in the sample and nowhere else here.
#include "program.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace scores_test {
namespace {

// The texts around the count in the header and around the number in a
// prompt, the rule line, and the field's width.
struct Texts {
    std::string beforeCount, afterCount;
    std::string beforeNumber, afterNumber;
    std::string rule;
    std::size_t width = 0;
    int count = 0;
};

// text split around the one place where word stands in it.
std::pair<std::string, std::string> around(const std::string &text, const std::string &word,
                                           const char *what) {
    const std::size_t at = text.find(word);
    if (at == std::string::npos || text.find(word, at + 1) != std::string::npos) {
        throw std::runtime_error(std::string("the sample's ") + what + " holds no single " + word);
    }
    return {text.substr(0, at), text.substr(at + word.size())};
}

std::string headerOf(const Texts &texts, int count) {
    return texts.beforeCount + std::to_string(count) + texts.afterCount;
}

std::string promptOf(const Texts &texts, int number) {
    return texts.beforeNumber + std::to_string(number) + texts.afterNumber;
}

std::string listingOf(const Texts &texts, const std::vector<int> &scores) {
    std::string text = texts.rule;
    for (const int score : scores) {
        const std::string digits = std::to_string(score);
        text +=
            std::string(texts.width - std::min(digits.size(), texts.width), ' ') + digits + "\n";
    }
    return text + texts.rule;
}

std::string dialogueOf(const Texts &texts, const std::vector<int> &read, int count) {
    std::string text = headerOf(texts, count);
    std::vector<int> listed;
    for (int number = 1; number <= count; ++number) {
        text += promptOf(texts, number);
        const std::size_t k = static_cast<std::size_t>(number) - 1;
        listed.push_back(k < read.size() ? read[k] : 0);
    }
    return text + listingOf(texts, listed);
}

Texts readTexts(const std::string &output, const std::vector<std::string> &answers) {
    Texts texts;
    texts.count = static_cast<int>(answers.size());
    const std::size_t headerEnd = output.find('\n') + 1;
    const std::size_t ruleStart = output.rfind('\n', output.size() - 2) + 1;
    texts.rule = output.substr(ruleStart);
    const std::size_t listingStart = output.find(texts.rule, headerEnd);
    std::tie(texts.beforeCount, texts.afterCount) =
        around(output.substr(0, headerEnd), std::to_string(texts.count), "header");
    // The prompts differ only in their numbers, which for a sample of fewer
    // than ten answers are one digit each.
    const std::size_t promptSize =
        (listingStart - headerEnd) / std::max<std::size_t>(answers.size(), 1);
    std::tie(texts.beforeNumber, texts.afterNumber) =
        around(output.substr(headerEnd, promptSize), "1", "first prompt");
    const std::size_t firstRow = listingStart + texts.rule.size();
    texts.width = output.find('\n', firstRow) - firstRow;
    return texts;
}

// The sample's texts, read once; they must build the sample's output again.
const Texts &texts() {
    static const Texts found = [] {
        const std::string output = sampleOutput();
        const std::vector<std::string> answers = sampleAnswerLines();
        const Texts read = readTexts(output, answers);
        std::vector<int> scores;
        for (const std::string &answer : answers) {
            scores.push_back(std::stoi(answer));
        }
        if (dialogueOf(read, scores, read.count) != output) {
            throw std::runtime_error("tests/sample-output is not a header line, one line of "
                                     "prompts and a listing of tests/sample-answers");
        }
        return read;
    }();
    return found;
}

} // namespace

std::string sampleAnswers() { return fileText(SCORES_SAMPLE_ANSWERS); }

std::string sampleOutput() { return fileText(SCORES_SAMPLE_OUTPUT); }

std::vector<std::string> sampleAnswerLines() {
    std::istringstream answers(sampleAnswers());
    std::vector<std::string> lines;
    for (std::string line; std::getline(answers, line);) {
        lines.push_back(line);
    }
    return lines;
}

int sampleCount() { return texts().count; }

std::string header(int count) { return headerOf(texts(), count); }

std::string prompt(int number) { return promptOf(texts(), number); }

std::string listing(const std::vector<int> &scores) { return listingOf(texts(), scores); }

std::string dialogue(const std::vector<int> &read, int count) {
    return dialogueOf(texts(), read, count);
}

std::string pipedOutput(const std::vector<int> &read, int count) {
    return asWritten(dialogue(read, count));
}

std::string upToPrompt(int number, int count) {
    std::string text = header(count);
    for (int k = 1; k <= number; ++k) {
        text += prompt(k);
    }
    return asWritten(text);
}

std::string withEchoes(std::string output, const std::vector<std::string> &typed) {
    std::size_t at = 0;
    int number = 0;
    for (const std::string &echo : typed) {
        const std::string next = prompt(++number);
        at = output.find(next, at);
        if (at == std::string::npos) {
            throw std::runtime_error("no '" + next + "' in the output");
        }
        at += next.size();
        output.insert(at, echo);
        at += echo.size();
    }
    return output;
}

std::string sampleTerminalSession() {
    std::vector<std::string> typed;
    for (const std::string &answer : sampleAnswerLines()) {
        typed.push_back(answer + "\n");
    }
    return withEchoes(sampleOutput(), typed);
}

} // namespace scores_test
