// How a job is made and ended, the same for the window and the terminal front
// end: which fields the front end fills, and which shared state goes with it.
#pragma once

#include "engine/job/job.h"
#include "engine/runner/job_input.h"
#include "files/temp_folder.h"

#include <string>

// Where the job reports; each may be left empty.
struct JobWindows {
    JobNotifyTarget* notify = nullptr;
    JobStatusLine* status = nullptr;
    JobProgressBar* progress = nullptr;
};

// The job's temporary folder: the save folder as typed, followed by "/temp/".
std::string JobTempFolderPath(const std::string& saveFolder);

// Fills the input fields of a new job from input that passed every check.
void FillDownloadJob(DownloadJob& job, JobInput input, const JobWindows& windows);

// Opens the job's save folder once (m_hSaveFolder), so that a folder renamed
// or replaced while the job runs never redirects a write or a removal;
// removes the part files that killed jobs left there; and makes the job's
// temporary folder, which is returned for the end of the job. Called after
// FillDownloadJob, before the worker starts.
JobTempFolder PrepareJobFolder(DownloadJob& job);

// job becomes the current job, and runs: g_pJob and g_bDownloading are set.
// Called right before the worker starts.
void StartCurrentJob(DownloadJob& job);

// The job has ended and its record is about to be freed: no current job, and
// every flag clear for the next one.
void ClearCurrentJob();
