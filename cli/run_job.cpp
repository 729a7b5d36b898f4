#include "cli/run_job.h"

#include "cli/cancel_signals.h"
#include "cli/terminal_window.h"
#include "engine/job.h"
#include "engine/job_end.h"
#include "engine/worker.h"
#include "files/temp_folder.h"

#include <thread>

namespace {

int ExitStatus(const TerminalWindow& terminal) {
    // A stop request counts even when it came too late to stop the last
    // number: the user asked to stop, and a calling script should stop too.
    if (g_bCancelRequested) {
        return kExitCancelled;
    }
    if (g_bSessionFailed) {
        return kExitSessionFailed;
    }
    return terminal.FailedNumbers() > 0 ? kExitSomeFailed : kExitAllSaved;
}

} // namespace

int RunJob(const JobInput& input, TerminalWindow& terminal) {
    DownloadJob job;
    job.m_hWndNotify = &terminal;
    job.m_pStatusWnd = &terminal;
    job.m_pProgressCtrl = &terminal;
    job.m_strKindCode = input.kindCode;
    job.m_arrNumbers = input.numbers;
    job.m_strSaveFolder = input.saveFolder;
    job.m_strTempFolder = input.saveFolder + "/temp/";
    job.m_strProxy = input.proxyList;
    job.m_nAccessType = input.accessType;

    JobTempFolder tempFolder(job.m_strTempFolder);
    tempFolder.Create();
    g_pJob = &job;
    g_bDownloading = true;

    // The window does this right after starting the worker, knowing that it
    // takes effect before the worker's own updates; here the calls take
    // effect at once, so they come first.
    terminal.SetStatusText("Downloading......");
    terminal.SetProgressRange(1, 100);
    terminal.SetProgressPos(0);

    std::thread worker;
    {
        const CancelSignalsBlocked blocked;
        worker = std::thread(DownloadThreadProc, &job);
    }
    worker.join();

    g_bDownloading = false;
    terminal.ClearStatusLine();
    WindUpJob(job, tempFolder,
              [&terminal](const std::string& text) { terminal.ShowMessage(text); });

    const int status = ExitStatus(terminal);
    g_bCancelRequested = false;
    g_bSessionFailed = false;
    g_pJob = nullptr;
    return status;
}
