// Reading a report of --report back, to run again the numbers that were not
// saved, each with the kind it had.
#pragma once

#include "cli/result_log_reader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Takes a report's bytes in pieces of any size. A line is what ends with a
// line feed; it counts when it is a JSON object whose "number" is a text, whose
// "outcome" is one of the four words and whose "kind" is a kind code. The
// numbers to run again are those whose last line is "failed" or
// "cancelled", each with that line's kind. Memory stays bounded by the
// longest line a report may hold, whatever the input.
class ReportScanner {
public:
    void Feed(std::string_view bytes);
    RetryList Finish();

private:
    void EndLine();

    std::string m_line;
    bool m_tooLong = false;
    std::size_t m_lineNumber = 0;
    RetryList m_list;
    struct Last {
        std::size_t line = 0;
        bool retry = false;
        std::string kind;
    };
    std::unordered_map<std::string, Last> m_last;
};
