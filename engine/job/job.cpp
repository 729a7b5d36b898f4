#include "engine/job/job.h"

#include "engine/job/job_notes.h"
#include "engine/job/transfer_observer.h"

#include <string_view>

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

void SetJobStatus(const DownloadJob& job, const std::string& text) {
    if (job.m_pStatusWnd != nullptr) {
        job.m_pStatusWnd->SetStatusText(text);
    }
}

std::string NumberStatusText(const std::string& number) {
    constexpr std::string_view kPlaceholder = "CurrentDocCode";
    std::string text = "Downloading CurrentDocCode Page......";
    // Every occurrence of the placeholder, none of them looked at again once
    // replaced, so a number that itself reads "CurrentDocCode" stays as it is.
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + number.size())) {
        text.replace(at, kPlaceholder.size(), number);
    }
    return text;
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

void ShowJobNote(const DownloadJob& job, const std::string& text) {
    if (job.m_pNotes != nullptr) {
        job.m_pNotes->ShowJobNote(text);
    }
}

bool FailJob(DownloadJob& job, FailureReason reason, std::string message) {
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
    return {job.m_hTempFolder.Get(), path.substr(path.rfind('/') + 1)};
}
