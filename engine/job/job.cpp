/*
 * Keeps the process-wide job state and the helpers through which a job reports progress, failure
 * and file places. Each reporting helper forwards to a pointer in the job record and does nothing
 * when it is null, so the same calls serve a job with or without a window.
 */
#include "engine/job/job.h"

#include "engine/job/job_notes.h"
#include "engine/job/transfer_observer.h"

DownloadJob* g_pJob = nullptr;
std::atomic<bool> g_bDownloading{false};
std::atomic<bool> g_bCancelRequested{false};
std::atomic<bool> g_bSessionFailed{false};

void PostJobNotify(const DownloadJob& job, unsigned message) {
    if (job.m_hWndNotify != nullptr) {
        job.m_hWndNotify->PostJobMessage(
            message, JobProgress{job.m_nIndex, job.m_bSucceeded, job.m_strPrevNumber});
    }
}

void SetJobStatus(const DownloadJob& job, const CoreMessage& text) {
    if (job.m_pStatusWnd != nullptr) {
        job.m_pStatusWnd->SetStatusText(text);
    }
}

CoreMessage NumberStatusText(const std::string& number) {
    return {MessageId::NumberStatus, {number}};
}

void SetJobProgressRange(const DownloadJob& job, int lower, int upper) {
    if (job.m_pProgressCtrl != nullptr) {
        job.m_pProgressCtrl->SetProgressRange(lower, upper);
    }
}

void SetJobProgressPos(const DownloadJob& job, int pos) {
    if (job.m_pProgressCtrl != nullptr) {
        job.m_pProgressCtrl->SetProgressPos(pos);
    }
}

void ReportDocumentBytes(const DownloadJob& job, std::uint64_t received, std::int64_t expected) {
    if (job.m_pTransferObserver != nullptr) {
        job.m_pTransferObserver->OnDocumentBytes(received, expected);
    }
}

void ShowJobNote(const DownloadJob& job, const CoreMessage& text) {
    if (job.m_pNotes != nullptr) {
        job.m_pNotes->ShowJobNote(text);
    }
}

// Leaves m_nRetryAfter as it is: a wait set for an earlier answer stays until other code changes
// it.
bool FailJob(DownloadJob& job, FailureReason reason, CoreMessage message) {
    job.m_strMessage = std::move(message);
    job.m_eFailure = reason;
    return false;
}

FolderPlace JobFilePlace(const DownloadJob& job, const std::string& path) {
    return PlaceInFolder(job.m_hSaveFolder.Get(), job.m_strSaveFolder, path);
}

FolderPlace JobScratchPlace(const DownloadJob& job, const std::string& path) {
    if (!job.m_hTempFolder) {
        return JobFilePlace(job, path);
    }
    // The name is taken relative to the open folder, so "/save/A1.pdf" becomes "A1.pdf". Without a
    // slash, rfind gives npos, npos + 1 wraps to 0 and the whole path is the name.
    return {job.m_hTempFolder.Get(), path.substr(path.rfind('/') + 1)};
}
