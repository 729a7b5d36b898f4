#include "engine/runner/job_end.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "engine/runner/result_log_file.h"
#include "files/temp_folder.h"

CoreMessage ResultLogFailedMessage(const std::string& path) {
    return {MessageId::ResultLogFailed, {path}};
}

bool WindUpJob(DownloadJob& job, JobTempFolder& tempFolder, const ShowJobEndMessage& show) {
    tempFolder.CleanUp();
    if (!job.m_strMessage.empty()) {
        show(job.m_strMessage);
    }
    const bool written = AppendUnloggedLines(job);
    // Emptied either way: the next job appends only its own lines.
    g_strResultLog.clear();
    job.m_nLoggedBytes = 0;
    if (!written) {
        // Lines of this job are lost; the user must at least hear of it.
        show(ResultLogFailedMessage(ResultLogPath(job)));
    }
    return written;
}
