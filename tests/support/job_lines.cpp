#include "support/job_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

constexpr std::size_t kStampChars = 20;

std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(lineEnd, start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last line end: " << text.substr(start);
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in " << line;
        static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");
        EXPECT_TRUE(line.size() >= kStampChars &&
                    std::regex_match(line.substr(0, kStampChars), stamp))
            << "no time stamp at the start of " << line;
        lines.push_back(std::move(line));
        start = end + lineEnd.size();
    }
    return lines;
}

} // namespace

std::vector<std::string> LinesWithoutStamps(const std::string& text, const std::string& lineEnd) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(text, lineEnd)) {
        lines.push_back(line.size() > kStampChars ? line.substr(kStampChars) : "");
    }
    return lines;
}

std::vector<std::string> StampsOf(const std::string& text, const std::string& lineEnd) {
    std::vector<std::string> stamps;
    for (const std::string& line : SplitLines(text, lineEnd)) {
        stamps.push_back(line.substr(0, kStampChars));
    }
    return stamps;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
