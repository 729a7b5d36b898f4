// The terminal's report (--report FILE): one JSON object a line (JSON
// Lines) for each number, appended as soon as the number is finished, for
// programs that would otherwise parse messages. The file is opened as dl.log
// is (WriteResultLog: no link followed, a regular file only, locked while
// written), one write for each line.
#pragma once

#include "engine/job/number_report.h"

#include <ctime>
#include <deque>
#include <mutex>
#include <string>

// The record as one line: the keys number, asked, service, kind, outcome
// ("success", "failed", "cancelled", "skipped"), reason (FailureWord),
// message, file, bytes, pages, sha256, tries, started and ended in this
// order, null where the record has no value, then a line feed. Bytes that
// are no UTF-8 become U+FFFD.
std::string FormatNumberRecord(const NumberRecord& record);

// when in local time, ISO 8601 with its offset: "2026-12-31T12:00:00+09:00".
std::string FormatIsoTime(std::time_t when);

// The word of an outcome in a report: "success", "failed", ...
const char* OutcomeWord(NumberOutcome outcome);

class ReportFile final : public NumberReport {
public:
    explicit ReportFile(std::string path) : m_path(std::move(path)) {}

    // Appends the record's line, behind any that could not go in before; a
    // line that cannot go in waits for the next call, in front of it.
    void AddNumber(const NumberRecord& record) override;
    // Appends the lines still waiting, each in a write of its own (the file
    // is opened, and created, even when none waits). Whether the file holds
    // every line so far.
    [[nodiscard]] bool WriteWaitingLines();

    const std::string& Path() const { return m_path; }

private:
    // With m_lock held.
    bool WriteWaiting();

    std::string m_path;
    std::mutex m_lock;
    std::deque<std::string> m_waiting;
};
