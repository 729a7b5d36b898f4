#include "engine/runner/job_end.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "files/temp_folder.h"

std::string ResultLogPath(const DownloadJob& job) {
    return job.m_strSaveFolder + "/dl.log";
}

std::string ResultLogFailedMessage(const std::string& path) {
    return "Failed to write the result log " + path + ".";
}

bool WindUpJob(const DownloadJob& job, JobTempFolder& tempFolder, const ShowJobEndMessage& show) {
    tempFolder.CleanUp();
    if (!job.m_strMessage.empty()) {
        show(job.m_strMessage);
    }
    const std::string path = ResultLogPath(job);
    const bool written = WriteResultLog(g_strResultLog, JobFilePlace(job, path));
    // Emptied either way: the next job appends only its own lines.
    g_strResultLog.clear();
    if (!written) {
        // The lines of this job are lost; the user must at least hear of it.
        show(ResultLogFailedMessage(path));
    }
    return written;
}
