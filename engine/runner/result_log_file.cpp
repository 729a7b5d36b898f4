/*
 * Collects result lines in g_strResultLog and appends to dl.log the part beyond m_nLoggedBytes,
 * which moves on only after a successful write.
 */
#include "engine/runner/result_log_file.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"

#include <algorithm>

std::string ResultLogPath(const DownloadJob& job) {
    return job.m_strSaveFolder + "/dl.log";
}

void AddResultLine(DownloadJob& job, const std::string& line) {
    g_strResultLog += line;
    if (job.m_bLogEachLine) {
        // A failure is told at the end of the job, which tries once more.
        [[maybe_unused]] const bool logged = AppendUnloggedLines(job);
    }
}

bool AppendUnloggedLines(DownloadJob& job) {
    const std::size_t end = g_strResultLog.size();
    // substr throws when its start lies past the end, hence the cap. With 80 of 120 bytes logged,
    // the last 40 are written.
    if (!WriteResultLog(g_strResultLog.substr(std::min(job.m_nLoggedBytes, end)),
                        JobFilePlace(job, ResultLogPath(job)))) {
        return false;
    }
    job.m_nLoggedBytes = end;
    return true;
}
