#include "engine/runner/running_job.h"

#include "engine/runner/worker.h"

#include <pthread.h>

#include <utility>

namespace {

DownloadJob& FilledJob(DownloadJob& job, JobInput input, const JobWindows& windows,
                       JobExtras extras) {
    FillDownloadJob(job, std::move(input), windows);
    job.m_pPacing = extras.pacing;
    job.m_pDocumentService = extras.service;
    job.m_pTransferObserver = extras.transferObserver;
    job.m_arrNumberLines = std::move(extras.numberLines);
    return job;
}

} // namespace

RunningJob::RunningJob(JobInput input, const JobWindows& windows, JobExtras extras)
    // The temporary folder is made only where nothing of that name exists
    // yet, so that the end of the job removes the job's own folder and never
    // one of the user's.
    : m_tempFolder(
          PrepareJobFolder(FilledJob(m_job, std::move(input), windows, std::move(extras)))) {
    StartCurrentJob(m_job);
}

RunningJob::~RunningJob() {
    if (m_worker.joinable()) {
        g_bCancelRequested = true;
        m_worker.join();
    }
    ClearCurrentJob();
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
