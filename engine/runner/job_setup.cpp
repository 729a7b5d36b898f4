#include "engine/runner/job_setup.h"

#include "files/part_file.h"

#include <fcntl.h>

#include <utility>

std::string JobTempFolderPath(const std::string& saveFolder) {
    return saveFolder + "/temp/";
}

void FillDownloadJob(DownloadJob& job, JobInput input, const JobWindows& windows) {
    job.m_hWndNotify = windows.notify;
    job.m_pStatusWnd = windows.status;
    job.m_pProgressCtrl = windows.progress;
    job.m_strKindCode = std::move(input.kindCode);
    job.m_arrNumbers = std::move(input.numbers);
    job.m_strTempFolder = JobTempFolderPath(input.saveFolder);
    job.m_strSaveFolder = std::move(input.saveFolder);
    job.m_strProxy = std::move(input.proxyList);
    job.m_nAccessType = input.accessType;
}

JobTempFolder PrepareJobFolder(DownloadJob& job) {
    // Without the descriptor (the folder went since the checks) the paths are
    // used as they stand, and fail as the folder does.
    job.m_hSaveFolder =
        UniqueFd(::open(job.m_strSaveFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (job.m_hSaveFolder) {
        RemoveAbandonedPartFiles(job.m_hSaveFolder.Get());
    }
    JobTempFolder tempFolder(JobFilePlace(job, job.m_strTempFolder));
    tempFolder.Create();
    return tempFolder;
}

void StartCurrentJob(DownloadJob& job) {
    g_pJob = &job;
    g_bDownloading = true;
}

void ClearCurrentJob() {
    g_bDownloading = false;
    g_bCancelRequested = false;
    g_bSessionFailed = false;
    g_pJob = nullptr;
}
