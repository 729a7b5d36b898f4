#include "cli/result_log_reader.h"

#include "cli/report_reader.h"

#include "engine/job/result_log.h"
#include "engine/runner/job_input.h"
#include "files/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Date, space, time, space: 10 + 1 + 8 + 1.
constexpr std::size_t kStampLength = 20;
// Stamp, the longest number a job holds in any encoding, the longest outcome.
constexpr std::size_t kMaxLineBytes =
    kStampLength + 4 * kMaxLineChars + sizeof kOutcomeCancelled - 1;
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

// Compared directly, so a byte above 127 is simply no digit, even where char is signed.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits at text[at] between low and high.
bool TwoDigits(std::string_view text, std::size_t at, int low, int high) {
    if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) {
        return false;
    }
    const int value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value >= low && value <= high;
}

// "%Y-%m-%d %H:%M:%S " as strftime writes it.
bool IsStamp(std::string_view stamp) {
    // Indexes up to 19 unchecked, so the caller must pass 20 characters. Second 60 is accepted
    // because strftime can write a leap second.
    return IsDigit(stamp[0]) && IsDigit(stamp[1]) && IsDigit(stamp[2]) && IsDigit(stamp[3]) &&
           stamp[4] == '-' && TwoDigits(stamp, 5, 1, 12) && stamp[7] == '-' &&
           TwoDigits(stamp, 8, 1, 31) && stamp[10] == ' ' && TwoDigits(stamp, 11, 0, 23) &&
           stamp[13] == ':' && TwoDigits(stamp, 14, 0, 59) && stamp[16] == ':' &&
           TwoDigits(stamp, 17, 0, 60) && stamp[19] == ' ';
}

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test comes first because the unsigned subtraction would wrap for a short text.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A job holds a number with its trailing white space removed, never blank,
// never holding a line break or a zero byte.
bool IsJobNumber(std::string_view number) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    // The length 3 is needed: without it the view would end before the zero byte.
    return !number.empty() && kWhiteSpace.find(number.back()) == std::string_view::npos &&
           number.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

std::optional<ResultLine> ParseResultLine(std::string_view line) {
    // A line of just 20 characters has a stamp at most, with no room for an outcome.
    if (line.size() <= kStampLength || !IsStamp(line.substr(0, kStampLength))) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(kStampLength);
    constexpr std::pair<std::string_view, ResultOutcome> kOutcomes[] = {
        {kOutcomeSuccess, ResultOutcome::Success},
        {kOutcomeFailed, ResultOutcome::Failed},
        {kOutcomeCancelled, ResultOutcome::Cancelled},
    };
    for (const auto& [text, outcome] : kOutcomes) {
        if (EndsWith(rest, text)) {
            // Only the ending decides: "12 Failed Success" is the number "12 Failed", saved. The
            // view points into the caller's line.
            const std::string_view number = rest.substr(0, rest.size() - text.size());
            if (!IsJobNumber(number)) {
                return std::nullopt;
            }
            return ResultLine{number, outcome};
        }
    }
    return std::nullopt;
}

void ResultLogScanner::Feed(std::string_view bytes) {
    if (!bytes.empty()) {
        m_list.empty = false;
    }
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // One byte more for the CR of the line end.
        if (m_line.size() + piece.size() > kMaxLineBytes + 1) {
            // The flag holds until EndLine, so the line counts as malformed even if a later,
            // shorter piece still fits and is appended.
            m_tooLong = true;
        } else {
            m_line.append(piece);
        }
        if (end == std::string_view::npos) {
            // The unfinished line waits in m_line for the next Feed.
            return;
        }
        EndLine(true);
        bytes.remove_prefix(end + 1);
    }
}

void ResultLogScanner::EndLine(bool withLineFeed) {
    ++m_lineNumber;
    std::optional<ResultLine> line;
    if (!m_tooLong && withLineFeed && !m_line.empty() && m_line.back() == '\r') {
        line = ParseResultLine(std::string_view(m_line).substr(0, m_line.size() - 1));
    }
    if (line) {
        ++m_list.resultLines;
        m_last[std::string(line->number)] = {m_lineNumber, line->outcome != ResultOutcome::Success};
    } else {
        m_list.malformedLines.push_back(m_lineNumber);
    }
    m_line.clear();
    m_tooLong = false;
}

// Serves one log only: the list is moved out and the line count is not set back. The flag is
// tested too, because an overlong first piece leaves m_line empty.
RetryList ResultLogScanner::Finish() {
    // A last line without its line end is one whose writing never finished.
    if (!m_line.empty() || m_tooLong) {
        EndLine(false);
    }
    std::vector<std::pair<std::size_t, std::string>> retries;
    for (auto& [number, last] : m_last) {
        if (last.retry) {
            retries.emplace_back(last.line, number);
        }
    }
    // The map has no order; sorting by line number restores that of the log.
    std::sort(retries.begin(), retries.end());
    for (auto& [line, number] : retries) {
        m_list.numbers.push_back(std::move(number));
    }
    m_last.clear();
    return std::move(m_list);
}

RetryFile ReadRetryFile(const std::string& path) {
    RetryFile file;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    if (!fd || ::fstat(fd.Get(), &status) != 0) {
        file.status = RetryFileStatus::Unreadable;
        file.error = errno;
        return file;
    }
    if (S_ISDIR(status.st_mode)) {
        file.status = RetryFileStatus::Unreadable;
        file.error = EISDIR;
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.status = RetryFileStatus::NotResultLog;
        return file;
    }
    ResultLogScanner scanner;
    ReportScanner reportScanner;
    bool first = true;
    std::string buffer(kReadBytes, '\0');
    while (true) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.status = RetryFileStatus::Unreadable;
            file.error = errno;
            return file;
        }
        if (got == 0) {
            break;
        }
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
        if (first) {
            file.report = piece.front() == '{';
            first = false;
        }
        if (file.report) {
            reportScanner.Feed(piece);
        } else {
            scanner.Feed(piece);
        }
    }
    file.list = file.report ? reportScanner.Finish() : scanner.Finish();
    if (!file.list.empty && file.list.resultLines == 0) {
        file.status = RetryFileStatus::NotResultLog;
    }
    return file;
}
