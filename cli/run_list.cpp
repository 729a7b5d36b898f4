#include "cli/run_list.h"

#include "cli/cancel_signals.h"
#include "cli/run_job.h"
#include "cli/terminal_window.h"
#include "data/kinds.h"
#include "engine/job/cited_number.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/job_end.h"
#include "engine/runner/number_records.h"
#include "engine/runner/report_file.h"

#include <deque>
#include <memory>
#include <optional>

namespace {

// A record of the number as a job of input would hold it, for the service's
// questions about its file.
DownloadJob Probe(const JobInput& input, const std::string& number) {
    DownloadJob probe;
    probe.m_strKindCode = input.kindCode;
    probe.m_strNumber = number;
    probe.m_strSaveFolder = input.saveFolder;
    return probe;
}

} // namespace

bool IsAlreadySaved(const JobInput& input, const std::string& number,
                    const DocumentService& service) {
    return service.IsSaved(Probe(input, number));
}

std::string SavedFilePath(const JobInput& input, const std::string& number,
                          const DocumentService& service) {
    return service.FilePath(Probe(input, number));
}

int RunNumberList(const JobInput& input, NumberSource& more, DocumentService& service,
                  const ListSettings& settings, TerminalWindow& terminal) {
    std::unique_ptr<TerminalPacing> pacing;
    if (TerminalPacing::Needed(settings.pacing)) {
        pacing = std::make_unique<TerminalPacing>(settings.pacing, terminal);
    }
    std::deque<std::string> checked(input.numbers.begin(), input.numbers.end());
    const auto next = [&checked, &more]() -> std::optional<std::string> {
        if (checked.empty()) {
            return more.Next();
        }
        std::string number = std::move(checked.front());
        checked.pop_front();
        return number;
    };
    int status = kExitAllSaved;
    bool left = true;
    std::string refusal;      // of a number that the service cannot be asked for
    bool leftOutLast = false; // numbers were left out after the last job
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
            // A job has one kind: a number of a report that had another
            // starts the next job.
            const std::string_view kindCode = more.KindCodeOf(*number);
            if (!job.numbers.empty() && kindCode != job.kindCode) {
                checked.push_front(std::move(*number));
                break;
            }
            job.kindCode = kindCode;
            job.kindRow = KindRowOfCode(kindCode, input.kindRow);
            if (ServiceNumber read = ReadJobNumber(service, *number, job.kindRow);
                !read.refusal.empty()) {
                refusal = std::move(read.refusal);
                break;
            }
            if (settings.noClobber && IsAlreadySaved(job, *number, service)) {
                const std::string note = *number + " Already saved.";
                terminal.ShowNote(note);
                if (settings.report != nullptr) {
                    settings.report->AddNumber(
                        SkippedNumberRecord(*number, job.kindCode, input.saveFolder,
                                            SavedFilePath(job, *number, service), service, note));
                    leftOutLast = true;
                }
                continue;
            }
            job.numbers.push_back(std::move(*number));
        }
        if (!more.Failure().empty() || !refusal.empty()) {
            terminal.ShowMessage(refusal.empty() ? more.Failure() : refusal);
            status = WorseExitStatus(status, kExitRefused);
            break;
        }
        if (job.numbers.empty() || CaughtCancelSignal() != 0) {
            break;
        }
        const int jobStatus = RunJob(job, service, terminal, pacing.get(), settings.report);
        leftOutLast = false;
        status = WorseExitStatus(status, jobStatus);
        // A quota or a refused key: every further job would be refused too.
        if (service.StopsJob() != JobStop::No) {
            break;
        }
    }
    // Numbers left out after the last job, or with no job at all.
    if (settings.report != nullptr && leftOutLast) {
        if (!settings.report->WriteWaitingLines()) {
            terminal.ShowMessage(ResultLogFailedMessage(settings.report->Path()));
            status = WorseExitStatus(status, kExitResultLogFailed);
        }
    }
    if (CaughtCancelSignal() != 0) {
        return CancelledExitStatus();
    }
    return status;
}
