// Reading a dl.log, or a report of --report, back, to run again the numbers
// that were not saved.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class ResultOutcome { Success, Failed, Cancelled };

struct ResultLine {
    std::string_view number; // as the job held it, leading blanks kept
    ResultOutcome outcome;
};

// One line of a dl.log without its CR LF: the 20-character time stamp
// "YYYY-MM-DD hh:mm:ss ", the number, " Success", " Failed" or " Cancelled".
// Nothing for a line of any other form.
[[nodiscard]] std::optional<ResultLine> ParseResultLine(std::string_view line);

struct RetryList {
    // The numbers whose last line ends " Failed" or " Cancelled", in the
    // order of those last lines.
    std::vector<std::string> numbers;
    // A report's: the kind code of each of numbers. A dl.log's: empty, its
    // numbers taking the job's kind.
    std::vector<std::string> kinds;
    // Lines (counted from 1) that are not result lines, in file order.
    std::vector<std::size_t> malformedLines;
    std::size_t resultLines = 0;
    bool empty = true; // no byte at all
};

// Takes a dl.log's bytes in pieces of any size. A line is what ends with a
// line feed; it is a result line only when it ends with CR LF. Memory stays
// bounded by the longest possible result line, whatever the input.
class ResultLogScanner {
public:
    void Feed(std::string_view bytes);
    RetryList Finish();

private:
    void EndLine(bool withLineFeed);

    std::string m_line;
    bool m_tooLong = false;
    std::size_t m_lineNumber = 0;
    RetryList m_list;
    struct Last {
        std::size_t line;
        bool retry;
    };
    std::unordered_map<std::string, Last> m_last;
};

enum class RetryFileStatus { Read, Unreadable, NotResultLog };

struct RetryFile {
    RetryFileStatus status = RetryFileStatus::Read;
    bool report = false; // a report of --report, not a dl.log
    int error = 0;       // errno when Unreadable
    RetryList list;
};

// Reads the dl.log or report at path: a report when its first byte is '{'
// (ReportScanner), a dl.log otherwise. A file that holds bytes but no line
// of its kind, or that is no regular file, is neither. Never blocks on a
// FIFO.
RetryFile ReadRetryFile(const std::string& path);
