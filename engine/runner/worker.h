// The worker: runs one job on a thread of its own, number by number.
#pragma once

struct DownloadJob;

// The job's message when every number has been handled.
inline constexpr char kMsgFinished[] = "Downloading finished.";

// Opens the service session once, then searches and downloads each number of
// job in order, appending one result line per number to g_strResultLog; with
// the job's own service (m_pDocumentService) set, that service opens the
// session and fetches each number instead. Talks to the window only through
// the job's window fields; the job must be g_pJob. While it runs, the calling
// thread is the job's worker (ExpectJobWorker). Returns 0 whatever happened.
unsigned DownloadThreadProc(DownloadJob* job);
