/*
 * Cuts a log text into stamps and remainders and collects what is malformed. A faulty line is
 * still stored, so stamps and texts stay equally long and index i means the same line in both.
 */
#include "support/stamped_lines.h"

#include <regex>

namespace {

// Date 10, space 1, time 8, space 1.
constexpr std::size_t kStampChars = 20;

} // namespace

// lineEnd must not be empty, or start would never advance.
StampedLines SplitStampedLines(const std::string& text, const std::string& lineEnd) {
    StampedLines result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(lineEnd, start);
        if (end == std::string::npos) {
            result.faults.push_back("text after the last line end: " + text.substr(start));
            break;
        }
        const std::string line = text.substr(start, end - start);
        // With "\r\n" as the line end, a lone '\r' or '\n' stays inside the line and is caught
        // here.
        if (line.find_first_of("\r\n") != std::string::npos) {
            result.faults.push_back("stray line break in " + line);
        }
        static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");
        if (line.size() < kStampChars || !std::regex_match(line.substr(0, kStampChars), stamp)) {
            result.faults.push_back("no time stamp at the start of " + line);
        }
        result.stamps.push_back(line.substr(0, kStampChars));
        result.texts.push_back(line.size() > kStampChars ? line.substr(kStampChars) : "");
        start = end + lineEnd.size();
    }
    return result;
}
