/*
 * Turns captured output into lists of lines that a test can compare. The two stamped readers share
 * one split, which reports each fault as a failure of the running test and still returns the
 * lines.
 */
#include "support/job_lines.h"

#include "support/stamped_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

StampedLines SplitReporting(const std::string& text, const std::string& lineEnd) {
    StampedLines lines = SplitStampedLines(text, lineEnd);
    for (const std::string& fault : lines.faults) {
        ADD_FAILURE() << fault;
    }
    return lines;
}

} // namespace

std::vector<std::string> LinesWithoutStamps(const std::string& text, const std::string& lineEnd) {
    return SplitReporting(text, lineEnd).texts;
}

std::vector<std::string> StampsOf(const std::string& text, const std::string& lineEnd) {
    return SplitReporting(text, lineEnd).stamps;
}

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        // Without a further line feed the line runs to the end: "a\n\nb" gives "a", "" and "b",
        // and "a\n" only "a".
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
