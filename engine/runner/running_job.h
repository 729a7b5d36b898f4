// One job from its record to its end, the one owner of the record, its
// temporary folder and its worker thread, for both front ends.
#pragma once

#include "engine/job/job.h"
#include "engine/runner/job_end.h"
#include "engine/runner/job_input.h"
#include "files/temp_folder.h"

#include <csignal>
#include <thread>
#include <vector>

class DocumentService;
class JobNotes;
class JobPacing;
class NumberReport;
class TransferObserver;

// Where the job reports; each may be left empty.
struct JobWindows {
    JobNotifyTarget* notify = nullptr;
    JobStatusLine* status = nullptr;
    JobProgressBar* progress = nullptr;
};

// What a front end adds to a job beyond its input and its windows (the
// record's front-end fields); none of it owned.
struct JobExtras {
    JobPacing* pacing = nullptr;
    TransferObserver* transferObserver = nullptr;
    JobNotes* notes = nullptr;
    std::vector<int> numberLines;   // m_arrNumberLines
    bool logEachLine = false;       // m_bLogEachLine
    NumberReport* report = nullptr; // m_pReport
};

class RunningJob {
public:
    // Fills the job's record from input, the service (which must outlive the
    // job), windows and extras, opens its save
    // folder and makes its temporary folder (PrepareJobFolder), and makes it
    // the current job (g_pJob, g_bDownloading); the worker is not started yet.
    RunningJob(JobInput input, DocumentService& service, const JobWindows& windows,
               JobExtras extras = {});
    // A worker that still runs is asked to stop and waited for; then the job
    // stops being the current one, with every flag clear for the next. The windows must not
    // keep the worker waiting by then.
    ~RunningJob();

    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // Starts DownloadThreadProc on the worker thread. blockedSignals, when
    // given, are blocked on the calling thread while the worker is made, so
    // that the worker begins with them blocked and they reach the caller.
    void Start(const sigset_t* blockedSignals = nullptr);
    // Waits until the worker has ended; from then on no job runs
    // (g_bDownloading is clear).
    void Join();
    // After Join: removes the temporary folder, shows the job's message and
    // writes the lines that dl.log lacks (WindUpJob). Returns whether dl.log
    // holds every line of the job.
    bool WindUp(const ShowJobEndMessage& show);

    const DownloadJob& Job() const { return m_job; }

private:
    // In this order: the temporary folder is made from the filled record.
    DownloadJob m_job;
    JobTempFolder m_tempFolder;
    std::thread m_worker;
};
