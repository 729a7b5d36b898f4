/*
 * Splits a stream of numbers into jobs and runs them one after another. Each round of
 * RunNumberList fills a copy of the input with numbers, passing over those already saved if asked
 * to, and gives it to RunJob. The statuses are merged by WorseExitStatus, and a caught signal
 * overrides the result.
 */
#include "cli/run_list.h"

#include "cli/cancel_signals.h"
#include "cli/run_job.h"
#include "cli/terminal_window.h"
#include "client/download.h"
#include "client/ops_numbers.h"
#include "client/ops_service.h"
#include "engine/job/job.h"
#include "files/whole_pdf.h"

#include <deque>
#include <memory>
#include <optional>

// The probe job is never run; it only carries the kind, number and folder from which the file is
// found. A number that OPS cannot read counts as not saved.
bool IsAlreadySaved(const JobInput& input, const std::string& number, bool ops) {
    DownloadJob probe;
    probe.m_strKindCode = input.kindCode;
    probe.m_strNumber = number;
    probe.m_strSaveFolder = input.saveFolder;
    if (ops) {
        const OpsNumberResult opsNumber = ReadOpsNumber(number, input.kindCode);
        return opsNumber.number && IsOpsDocumentSaved(probe, *opsNumber.number);
    }
    return IsWholePdfFile(PdfFilePath(probe));
}

int RunNumberList(const JobInput& input, NumberSource& more, const ListSettings& settings,
                  TerminalWindow& terminal) {
    // Made once, outside the loop, because it remembers across jobs whether a number was already
    // taken up. It stays null for a plain run.
    std::unique_ptr<TerminalPacing> pacing;
    if (TerminalPacing::Needed(settings.pacing)) {
        pacing = std::make_unique<TerminalPacing>(settings.pacing, terminal);
    }
    std::deque<std::string> checked(input.numbers.begin(), input.numbers.end());
    const auto next = [&checked, &more]() -> std::optional<std::string> {
        // The numbers already in the input go first; the source is asked only once they are used
        // up.
        if (checked.empty()) {
            return more.Next();
        }
        std::string number = std::move(checked.front());
        checked.pop_front();
        return number;
    };
    int status = kExitAllSaved;
    bool left = true;
    std::string refusal; // of a number that the service cannot be asked for
    while (left && CaughtCancelSignal() == 0) {
        JobInput job = input;
        job.numbers.clear();
        // Looked at just before the job that would fetch them, so that a
        // number saved by an earlier job of the run counts as saved.
        while (job.numbers.size() < MAX_JOB_NUMBERS && CaughtCancelSignal() == 0) {
            std::optional<std::string> number = next();
            if (!number) {
                left = false;
                break;
            }
            if (settings.ops != nullptr) {
                if (OpsNumberResult read = ReadOpsNumber(*number, input.kindCode); !read.number) {
                    refusal = std::move(read.refusal);
                    break;
                }
            }
            if (settings.noClobber && IsAlreadySaved(input, *number, settings.ops != nullptr)) {
                terminal.ShowNote(*number + " Already saved.");
                // A skipped number takes no place in the job, so the search goes on until the job
                // is full.
                continue;
            }
            job.numbers.push_back(std::move(*number));
        }
        if (!more.Failure().empty() || !refusal.empty()) {
            terminal.ShowMessage(refusal.empty() ? more.Failure() : refusal);
            status = WorseExitStatus(status, kExitRefused);
            // Numbers already gathered for this job are dropped with it. After an earlier status 1
            // the result is 2, but an earlier 3 stays.
            break;
        }
        // Exactly MAX_JOB_NUMBERS numbers leave `left` true after the first job; the next round
        // then finds none and ends here.
        if (job.numbers.empty() || CaughtCancelSignal() != 0) {
            break;
        }
        const int jobStatus = RunJob(job, terminal, pacing.get(), settings.ops);
        status = WorseExitStatus(status, jobStatus);
        // After a failed number or a session that did not open, the next job still runs.
        if (jobStatus == kExitServiceStopped) {
            break;
        }
    }
    // Needed for a signal that came between jobs, which no job's status shows.
    if (CaughtCancelSignal() != 0) {
        return CancelledExitStatus();
    }
    return status;
}
