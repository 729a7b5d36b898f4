#include "cli/run_job.h"

#include "cli/cancel_signals.h"
#include "cli/named_messages.h"
#include "cli/terminal_window.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/job_end.h"
#include "engine/runner/report_file.h"
#include "engine/runner/running_job.h"

#include <csignal>

namespace {

int ExitStatus(const DownloadJob& job, const TerminalWindow& terminal, bool resultLogWritten) {
    // A stop request counts even when it came too late to stop the last
    // number: the user asked to stop, and a calling script should stop too.
    if (g_bCancelRequested) {
        return CancelledExitStatus();
    }
    // The record of the job is missing: a script must not take it as done.
    if (!resultLogWritten) {
        return kExitResultLogFailed;
    }
    // A script that goes on at once would only be refused again; a key
    // refused in mid-run is as a session that failed.
    switch (job.m_pDocumentService->StopsJob()) {
    case JobStop::ServiceRefuses:
        return kExitServiceStopped;
    case JobStop::KeyRefused:
        return kExitSessionFailed;
    case JobStop::No:
        break;
    }
    if (g_bSessionFailed) {
        return kExitSessionFailed;
    }
    return terminal.FailedNumbers() > 0 ? kExitSomeFailed : kExitAllSaved;
}

int Rank(int status) {
    if (status >= kExitSignalBase) {
        return 7;
    }
    switch (status) {
    case kExitResultLogFailed:
        return 6;
    case kExitOutputFailed:
        return 5;
    case kExitServiceStopped:
        return 4;
    case kExitSessionFailed:
        return 3;
    case kExitRefused:
        return 2;
    case kExitSomeFailed:
        return 1;
    default:
        return 0;
    }
}

} // namespace

int CancelledExitStatus() {
    const int signal = CaughtCancelSignal();
    return kExitSignalBase + (signal != 0 ? signal : SIGINT);
}

int WorseExitStatus(int a, int b) {
    return Rank(b) > Rank(a) ? b : a;
}

int RunJob(const JobInput& input, DocumentService& service, TerminalWindow& terminal,
           JobPacing* pacing, ReportFile* report) {
    // Each number's line reaches dl.log as soon as the number is finished: a
    // run that is killed, or runs out of memory, loses at most the number in
    // progress.
    RunningJob job(
        input, service, {&terminal, &terminal, &terminal},
        {pacing, terminal.DrawsStatus() ? &terminal : nullptr, &terminal, {}, true, report});

    // The window does this right after starting the worker, knowing that it
    // takes effect before the worker's own updates; here the calls take
    // effect at once, so they come first.
    terminal.BeginJob();
    terminal.SetStatusText(MessageId::JobStarted);
    terminal.SetProgressRange(1, 100);
    terminal.SetProgressPos(0);

    // The stop signals reach the main thread and never interrupt the
    // worker's system calls.
    const sigset_t cancelSignals = CancelSignals();
    job.Start(&cancelSignals);
    job.Join();

    terminal.ClearStatusLine();
    bool written = job.WindUp([&terminal, &input](const CoreMessage& text) {
        // Quiet: the end is told only when it is not the normal one.
        if (text.Id() == MessageId::Finished) {
            terminal.ShowNote(text);
        } else if (g_bSessionFailed) {
            terminal.ShowMessage(SessionFailureLine(text, input.proxyList));
        } else {
            terminal.ShowMessage(text);
        }
    });

    // As dl.log: the lines the report lacks are tried once more, and their
    // loss is told.
    if (report != nullptr && !report->WriteWaitingLines()) {
        terminal.ShowMessage(ResultLogFailedMessage(report->Path()));
        written = false;
    }
    return ExitStatus(job.Job(), terminal, written);
}
