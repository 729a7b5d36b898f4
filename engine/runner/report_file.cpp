/*
 * Turns number records into lines of JSON and appends them to the report through a queue.
 * AddNumber puts a line at the back of m_waiting, and WriteWaiting writes from the front, so lines
 * reach the file in the order they were added even after a failed write. Both public ways in take
 * m_lock before they touch the queue.
 */
#include "engine/runner/report_file.h"

#include "engine/job/result_log.h"
#include "files/local_time.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

} // namespace

const char* OutcomeWord(NumberOutcome outcome) {
    switch (outcome) {
    case NumberOutcome::Success:
        return "success";
    case NumberOutcome::Failed:
        return "failed";
    case NumberOutcome::Cancelled:
        return "cancelled";
    case NumberOutcome::Skipped:
        return "skipped";
    }
    // Reached only by a value that is none of the enumerators.
    return "failed";
}

std::string FormatIsoTime(std::time_t when) {
    return FormatLocalTime(when, "%Y-%m-%dT%H:%M:%S", ":", "");
}

std::string FormatNumberRecord(const NumberRecord& record) {
    const char* reason = FailureWord(record.reason);
    // An ordered_json keeps its keys as they are inserted, so the order of these assignments is
    // the order in the line.
    Json line;
    line["number"] = record.number;
    line["asked"] = TextOrNull(record.asked);
    line["service"] = record.service;
    line["kind"] = record.kind;
    line["outcome"] = OutcomeWord(record.outcome);
    // A reason is given only for a failed or cancelled number, and is null there too when
    // FailureWord has no word for it.
    line["reason"] =
        record.outcome == NumberOutcome::Failed || record.outcome == NumberOutcome::Cancelled
            ? (reason != nullptr ? Json(reason) : Json(nullptr))
            : Json(nullptr);
    line["message"] = TextOrNull(record.message);
    line["file"] = TextOrNull(record.file);
    line["bytes"] = record.bytes ? Json(*record.bytes) : Json(nullptr);
    line["pages"] = record.pages > 0 ? Json(record.pages) : Json(nullptr);
    line["sha256"] = TextOrNull(record.sha256);
    line["tries"] = record.tries;
    line["started"] = FormatIsoTime(record.started);
    line["ended"] = FormatIsoTime(record.ended);
    // The indent of -1 keeps the object on one line, and line feeds inside texts are escaped.
    // Without the replace handler, dump would throw on bytes that are not UTF-8.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void ReportFile::AddNumber(const NumberRecord& record) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_waiting.push_back(FormatNumberRecord(record));
    // A failure is told at the end of the job, which tries once more.
    [[maybe_unused]] const bool written = WriteWaiting();
}

bool ReportFile::WriteWaitingLines() {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_waiting.empty()) {
        return WriteResultLog({}, m_path);
    }
    return WriteWaiting();
}

bool ReportFile::WriteWaiting() {
    while (!m_waiting.empty()) {
        // The line leaves the queue only once written; the first failure stops the loop and keeps
        // it and those behind it.
        if (!WriteResultLog(m_waiting.front(), m_path)) {
            return false;
        }
        m_waiting.pop_front();
    }
    return true;
}
