// The record of one job and the state that the window's thread and the worker
// share while it runs.
#pragma once

#include "engine/job/core_message.h"
#include "engine/job/failure_reason.h"
#include "engine/job/job_window.h"
#include "files/folder_place.h"
#include "files/unique_fd.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DocumentService;
class JobNotes;
class JobPacing;
class NumberReport;
class TransferObserver;

inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_JOB_FINISHED = WM_USER + 0x101; // the job is over
inline constexpr unsigned WM_JOB_PROGRESS = WM_USER + 0x102; // the current number changed

inline constexpr int INTERNET_OPEN_TYPE_PRECONFIG = 0; // the system's own proxy settings
inline constexpr int INTERNET_OPEN_TYPE_PROXY = 3;     // the proxy named in m_strProxy

inline constexpr int MAX_JOB_NUMBERS = 30;

struct DownloadJob {
    // Input fields: written before the worker starts, never changed afterwards.
    JobNotifyTarget* m_hWndNotify = nullptr;   // not owned
    JobStatusLine* m_pStatusWnd = nullptr;     // not owned
    JobProgressBar* m_pProgressCtrl = nullptr; // not owned
    std::string m_strKindCode;
    std::vector<std::string> m_arrNumbers;

    // Written by the worker while the job runs.
    std::string m_strNumber;
    std::string m_strPrevNumber;
    bool m_bSucceeded = false;
    int m_nIndex = 0;

    // Input fields again.
    std::string m_strSaveFolder;
    std::string m_strTempFolder;
    // The save folder, opened once before the worker starts; every file of
    // the job is made, replaced and removed relative to it. Empty for a job
    // made without it: its paths are then taken as they stand.
    UniqueFd m_hSaveFolder;
    // The job's temporary folder, held open (O_PATH) when the job made it;
    // empty when it did not (a folder of that name that is not the job's).
    UniqueFd m_hTempFolder;
    std::string m_strProxy;
    int m_nAccessType = INTERNET_OPEN_TYPE_PRECONFIG;

    // Set by a failing service operation, or "Downloading finished." at the end.
    CoreMessage m_strMessage;

    // The line of the numbers box (as the user sees its lines) that each
    // entry of m_arrNumbers came from, so that blank lines above a number do
    // not move its colour; empty when the numbers came from elsewhere.
    std::vector<int> m_arrNumberLines;

    // The service the job talks to (not owned), which every job has, and the
    // front-end extras: pauses and further tries (not owned), the bytes of
    // each document as they arrive (not owned), neither of them set by the
    // window, and notes on saved numbers (not owned).
    JobPacing* m_pPacing = nullptr;
    TransferObserver* m_pTransferObserver = nullptr;
    JobNotes* m_pNotes = nullptr;
    DocumentService* m_pDocumentService = nullptr;
    // dl.log takes each number's line as soon as the number is finished (the
    // terminal front end), not every line at the end of the job (the window).
    bool m_bLogEachLine = false;
    // The bytes at the start of g_strResultLog that dl.log holds already.
    std::size_t m_nLoggedBytes = 0;
    // Takes a record of each finished number (the terminal's --report; not
    // owned); none for the window.
    NumberReport* m_pReport = nullptr;
    // Why the failure that m_strMessage reports happened. A number's own
    // message ("<number> Failed to download, please try again.") replaces
    // the request's text but keeps its cause, so that a further try can be
    // chosen by what went wrong. Cleared with the message.
    FailureReason m_eFailure = FailureReason::None;
    // The wait the failing answer's Retry-After asked for (0: none), at most
    // kMaxRetryAfter.
    std::chrono::seconds m_nRetryAfter{0};
};

// Sets the job's message and the cause behind it; false, for the failing
// paths that end with it.
bool FailJob(DownloadJob& job, FailureReason reason, CoreMessage message);

// The current job; set by the command that creates it, cleared when it is freed.
extern DownloadJob* g_pJob;
// A job is running.
extern std::atomic<bool> g_bDownloading;
// The user asked to stop the job.
extern std::atomic<bool> g_bCancelRequested;
// The job ended because no service session could be opened.
extern std::atomic<bool> g_bSessionFailed;

// Posts message to the job's window with the progress values of this moment.
void PostJobNotify(const DownloadJob& job, unsigned message);
// The window operations, each skipped when the job has no window for it.
void SetJobStatus(const DownloadJob& job, const CoreMessage& text);
void SetJobProgressRange(const DownloadJob& job, int lower, int upper);
void SetJobProgressPos(const DownloadJob& job, int pos);
// The status text while a number is fetched: "Downloading <number> Page......".
CoreMessage NumberStatusText(const std::string& number);
// Tells the job's transfer observer, if it has one, how much of the document
// has been stored (expected: the announced size, or -1).
void ReportDocumentBytes(const DownloadJob& job, std::uint64_t received, std::int64_t expected);
// Hands text to the job's notes, if it has any.
void ShowJobNote(const DownloadJob& job, const CoreMessage& text);
// Where the job's file at path (the save folder as typed, "/" and a name)
// lies: in the job's open save folder, or path itself for a job without one.
FolderPlace JobFilePlace(const DownloadJob& job, const std::string& path);
// Where a file that lives only while the job works on the file at path goes
// (the pages of a document until they are joined): in the job's temporary
// folder under path's name, or beside path when the job has no such folder.
FolderPlace JobScratchPlace(const DownloadJob& job, const std::string& path);
