#include "engine/runner/running_job.h"

#include "engine/runner/job_setup.h"
#include "engine/runner/worker.h"

#include <pthread.h>

#include <string>
#include <utility>

namespace {

// The job's temporary folder: the save folder as typed, followed by "/temp/".
std::string JobTempFolderPath(const std::string& saveFolder) {
    return saveFolder + "/temp/";
}

// The record of a new job, from input that passed every check.
DownloadJob& FilledJob(DownloadJob& job, JobInput input, DocumentService& service,
                       const JobWindows& windows, JobExtras extras) {
    job.m_hWndNotify = windows.notify;
    job.m_pStatusWnd = windows.status;
    job.m_pProgressCtrl = windows.progress;
    job.m_strKindCode = std::move(input.kindCode);
    job.m_arrNumbers = std::move(input.numbers);
    job.m_strTempFolder = JobTempFolderPath(input.saveFolder);
    job.m_strSaveFolder = std::move(input.saveFolder);
    job.m_strProxy = std::move(input.proxyList);
    job.m_nAccessType = input.accessType;
    job.m_pPacing = extras.pacing;
    job.m_pDocumentService = &service;
    job.m_pTransferObserver = extras.transferObserver;
    job.m_pNotes = extras.notes;
    job.m_arrNumberLines = std::move(extras.numberLines);
    job.m_bLogEachLine = extras.logEachLine;
    job.m_pReport = extras.report;
    return job;
}

} // namespace

RunningJob::RunningJob(JobInput input, DocumentService& service, const JobWindows& windows,
                       JobExtras extras)
    // The temporary folder is made only where nothing of that name exists
    // yet, so that the end of the job removes the job's own folder and never
    // one of the user's.
    : m_tempFolder(PrepareJobFolder(
          FilledJob(m_job, std::move(input), service, windows, std::move(extras)))) {
    g_pJob = &m_job;
    g_bDownloading = true;
}

RunningJob::~RunningJob() {
    if (m_worker.joinable()) {
        g_bCancelRequested = true;
        m_worker.join();
    }
    g_bDownloading = false;
    g_bCancelRequested = false;
    g_bSessionFailed = false;
    g_pJob = nullptr;
}

void RunningJob::Start(const sigset_t* blockedSignals) {
    sigset_t previous;
    if (blockedSignals != nullptr) {
        pthread_sigmask(SIG_BLOCK, blockedSignals, &previous);
    }
    m_worker = std::thread(DownloadThreadProc, &m_job);
    if (blockedSignals != nullptr) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
}

void RunningJob::Join() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
    g_bDownloading = false;
}

bool RunningJob::WindUp(const ShowJobEndMessage& show) {
    return WindUpJob(m_job, m_tempFolder, show);
}
