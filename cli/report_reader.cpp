#include "cli/report_reader.h"

#include "data/kinds.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Far more than a line the program writes: the number, its message and the
// file name, each of at most a few KiB.
constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;

bool IsKindCode(const std::string& code) {
    return std::find(g_strKindCodes.begin(), g_strKindCodes.end(), code) != g_strKindCodes.end();
}

} // namespace

void ReportScanner::Feed(std::string_view bytes) {
    if (!bytes.empty()) {
        m_list.empty = false;
    }
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (m_line.size() + piece.size() > kMaxLineBytes) {
            m_tooLong = true;
        } else {
            m_line.append(piece);
        }
        if (end == std::string_view::npos) {
            return;
        }
        EndLine();
        bytes.remove_prefix(end + 1);
    }
}

void ReportScanner::EndLine() {
    ++m_lineNumber;
    bool read = false;
    if (!m_tooLong) {
        const nlohmann::json line = nlohmann::json::parse(m_line, nullptr, false);
        if (line.is_object()) {
            const auto number = line.find("number");
            const auto outcome = line.find("outcome");
            const auto kind = line.find("kind");
            if (number != line.end() && number->is_string() &&
                !number->get<std::string>().empty() && outcome != line.end() &&
                outcome->is_string() && kind != line.end() && kind->is_string() &&
                IsKindCode(kind->get<std::string>())) {
                const std::string word = outcome->get<std::string>();
                if (word == "success" || word == "failed" || word == "cancelled" ||
                    word == "skipped") {
                    read = true;
                    ++m_list.resultLines;
                    m_last[number->get<std::string>()] = {m_lineNumber,
                                                          word == "failed" || word == "cancelled",
                                                          kind->get<std::string>()};
                }
            }
        }
    }
    if (!read) {
        m_list.malformedLines.push_back(m_lineNumber);
    }
    m_line.clear();
    m_tooLong = false;
}

RetryList ReportScanner::Finish() {
    // A last line without its line end is one whose writing never finished.
    if (!m_line.empty() || m_tooLong) {
        ++m_lineNumber;
        m_list.malformedLines.push_back(m_lineNumber);
    }
    std::vector<std::tuple<std::size_t, std::string, std::string>> retries;
    for (auto& [number, last] : m_last) {
        if (last.retry) {
            retries.emplace_back(last.line, number, std::move(last.kind));
        }
    }
    std::sort(retries.begin(), retries.end());
    for (auto& [line, number, kind] : retries) {
        m_list.numbers.push_back(std::move(number));
        m_list.kinds.push_back(std::move(kind));
    }
    m_last.clear();
    return std::move(m_list);
}
