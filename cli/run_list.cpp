#include "cli/run_list.h"

#include "cli/cancel_signals.h"
#include "cli/run_job.h"
#include "cli/terminal_window.h"
#include "client/download.h"
#include "client/ops_numbers.h"
#include "client/ops_service.h"
#include "engine/job.h"
#include "files/whole_pdf.h"

#include <memory>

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

int RunNumberList(const JobInput& input, const ListSettings& settings, TerminalWindow& terminal) {
    std::unique_ptr<TerminalPacing> pacing;
    if (TerminalPacing::Needed(settings.pacing)) {
        pacing = std::make_unique<TerminalPacing>(settings.pacing, terminal);
    }
    int status = kExitAllSaved;
    std::size_t next = 0;
    while (next < input.numbers.size() && CaughtCancelSignal() == 0) {
        JobInput job = input;
        job.numbers.clear();
        // Looked at just before the job that would fetch them, so that a
        // number saved by an earlier job of the run counts as saved.
        while (next < input.numbers.size() && job.numbers.size() < MAX_JOB_NUMBERS) {
            const std::string& number = input.numbers[next++];
            if (settings.noClobber && IsAlreadySaved(input, number, settings.ops != nullptr)) {
                terminal.ShowNote(number + " Already saved.");
                continue;
            }
            job.numbers.push_back(number);
        }
        if (job.numbers.empty() || CaughtCancelSignal() != 0) {
            break;
        }
        const int jobStatus = RunJob(job, terminal, pacing.get(), settings.ops);
        status = WorseExitStatus(status, jobStatus);
        if (jobStatus == kExitServiceStopped) {
            break;
        }
    }
    if (CaughtCancelSignal() != 0) {
        return CancelledExitStatus();
    }
    return status;
}
