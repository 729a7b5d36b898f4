// The worker: runs one job on a thread of its own, number by number.
#pragma once

struct DownloadJob;

// Opens the session of the job's service (m_pDocumentService, which must be
// set) once, then has it save each number of job in order, adding one result
// line per number (AddResultLine). Talks to the window only through
// the job's window fields; the job must be g_pJob. While it runs, the calling
// thread is the job's worker (ExpectJobWorker). Returns 0 whatever happened.
unsigned DownloadThreadProc(DownloadJob* job);
