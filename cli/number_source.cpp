#include "cli/number_source.h"

#include "data/kinds.h"
#include "engine/job/cited_number.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/job_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// A line of the numbers box holds at most kMaxLineChars characters; this many
// bytes hold them in any encoding of the platform, so no more of a line is
// kept, however long it is.
constexpr std::size_t kKeptLineBytes = 4 * kMaxLineChars;
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// While the file gives nothing, a stop is looked for this often.
constexpr int kStopCheckMs = 100;

// Text has no zero byte and no control character but white space.
bool LooksLikeText(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && std::string_view("\t\n\v\f\r").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// The number that text gives by the rules of one line of the box, if any,
// as the service reads it.
std::optional<std::string> NumberOf(std::string_view text, const DocumentService& service,
                                    std::size_t kindRow) {
    std::vector<std::string> one;
    AddNumberText(text, one);
    if (one.empty()) {
        return std::nullopt;
    }
    return ReadJobNumber(service, one.front(), kindRow).number;
}

} // namespace

NumberSource::NumberSource(const CliOptions& options, const DocumentService& service,
                           const std::vector<std::string>& moreNumbers,
                           const std::vector<std::string>& moreKinds)
    : m_service(service), m_kindRow(options.kindRow), m_arguments(options.numbers),
      m_fileName(options.numbersFile) {
    for (std::size_t i = 0; i < moreNumbers.size(); ++i) {
        const std::string_view kind =
            i < moreKinds.size() ? std::string_view(moreKinds[i]) : g_strKindCodes.at(m_kindRow);
        if (std::optional<std::string> number =
                NumberOf(moreNumbers[i], m_service, KindRowOfCode(kind, m_kindRow))) {
            m_moreLeft.insert(*number);
            if (i < moreKinds.size()) {
                m_moreKinds.emplace(*number, kind);
            }
            m_more.push_back(std::move(*number));
        }
    }
}

std::string_view NumberSource::KindCodeOf(const std::string& number) const {
    const auto found = m_moreKinds.find(number);
    return found == m_moreKinds.end() ? g_strKindCodes.at(m_kindRow)
                                      : std::string_view(found->second);
}

std::optional<std::string> NumberSource::Next() {
    while (true) {
        if (!m_ready.empty()) {
            std::string number = std::move(m_ready.front());
            m_ready.pop_front();
            if (m_phase != Phase::More) {
                m_moreLeft.erase(number);
                // Given again, it is fetched as the job's kind.
                m_moreKinds.erase(number);
            }
            return number;
        }
        std::vector<std::string> numbers;
        switch (m_phase) {
        case Phase::Arguments:
            if (m_nextArgument == m_arguments.size()) {
                m_phase = Phase::File;
                break;
            }
            // An argument holding line breaks counts as that many lines.
            AddNumberLine(m_arguments[m_nextArgument++], numbers,
                          std::numeric_limits<std::size_t>::max());
            Take(numbers);
            break;
        case Phase::File:
            if (!m_fileName || !ReadLine()) {
                m_phase = m_failure.empty() && !g_bCancelRequested ? Phase::More : Phase::Done;
            }
            break;
        case Phase::More:
            if (m_nextMore == m_more.size()) {
                m_phase = Phase::Done;
            } else if (m_moreLeft.erase(m_more[m_nextMore]) > 0) {
                m_ready.push_back(m_more[m_nextMore]);
            }
            ++m_nextMore;
            break;
        case Phase::Done:
            return std::nullopt;
        }
    }
}

bool NumberSource::ReadLine() {
    while (!m_ended) {
        const std::string_view rest = std::string_view(m_pending).substr(m_at);
        const std::size_t end = rest.find('\n');
        const std::string_view piece = rest.substr(0, end);
        if (m_line.size() < kKeptLineBytes) {
            m_line.append(piece.substr(0, kKeptLineBytes - m_line.size()));
        }
        if (end == std::string_view::npos) {
            m_at = m_pending.size();
            if (ReadPiece()) {
                continue;
            }
            // The last line needs no line feed.
            m_ended = true;
        } else {
            m_at += end + 1;
        }
        std::vector<std::string> numbers;
        AddNumberLine(m_line, numbers, std::numeric_limits<std::size_t>::max());
        Take(numbers);
        m_line.clear();
        return true;
    }
    return false;
}

void NumberSource::Take(const std::vector<std::string>& numbers) {
    for (const std::string& number : numbers) {
        m_ready.push_back(ReadJobNumber(m_service, number, m_kindRow).number);
    }
}

bool NumberSource::ReadPiece() {
    if (!m_failure.empty()) {
        return false;
    }
    if (m_fd < 0) {
        if (*m_fileName == "-") {
            m_fd = STDIN_FILENO;
        } else {
            m_file = UniqueFd(::open(m_fileName->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
            if (!m_file) {
                Fail(std::strerror(errno));
                return false;
            }
            m_fd = m_file.Get();
        }
    }
    m_pending.resize(kReadBytes);
    m_at = 0;
    while (true) {
        // A stream that is slow to give its next numbers must not hold up a
        // stop between two jobs.
        pollfd ready{m_fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kStopCheckMs);
        if (g_bCancelRequested) {
            m_pending.clear();
            return false;
        }
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            continue;
        }
        const ssize_t got = ::read(m_fd, m_pending.data(), m_pending.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_pending.clear();
            Fail(std::strerror(errno));
            return false;
        }
        m_pending.resize(static_cast<std::size_t>(got));
        if (!LooksLikeText(m_pending)) {
            m_pending.clear();
            Fail(kNotTextFile);
            return false;
        }
        return got > 0;
    }
}

void NumberSource::Fail(const std::string& why) {
    m_failure = "Failed to read numbers from " + *m_fileName + ": " + why;
}
