// dl.log of a job: where it lies, and how the job's result lines reach it.
#pragma once

#include <string>

struct DownloadJob;

// save folder + "/dl.log"
std::string ResultLogPath(const DownloadJob& job);

// Adds a finished number's line to g_strResultLog. A job that logs each line
// (m_bLogEachLine) appends it to dl.log at once (AppendUnloggedLines), so
// that a program killed later keeps it; a line that could not go in goes
// with the next one that does, in front of it. Runs on the job's worker.
void AddResultLine(DownloadJob& job, const std::string& line);

// Appends the lines of g_strResultLog that are not in dl.log yet, all of them
// in one write, to dl.log in the job's save folder (WriteResultLog: the file
// is opened, and created, even when there are none). Returns whether every
// line of the job is in dl.log now.
[[nodiscard]] bool AppendUnloggedLines(DownloadJob& job);
