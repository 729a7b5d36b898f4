#include "engine/runner/job_setup.h"

#include "files/part_file.h"

#include <fcntl.h>

JobTempFolder PrepareJobFolder(DownloadJob& job) {
    // Without the descriptor (the folder went since the checks) the paths are
    // used as they stand, and fail as the folder does.
    job.m_hSaveFolder =
        UniqueFd(::open(job.m_strSaveFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (job.m_hSaveFolder) {
        RemoveAbandonedPartFiles(job.m_hSaveFolder.Get());
    }
    JobTempFolder tempFolder(JobFilePlace(job, job.m_strTempFolder));
    job.m_hTempFolder = tempFolder.Create()
                            ? UniqueFd(::fcntl(tempFolder.Folder(), F_DUPFD_CLOEXEC, 0))
                            : UniqueFd();
    return tempFolder;
}
