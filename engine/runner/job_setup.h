// The save folder of a job as the job holds it while it runs, the same for
// every job however it is run.
#pragma once

#include "engine/job/job.h"
#include "files/temp_folder.h"

// Opens the job's save folder once (m_hSaveFolder), so that a folder renamed
// or replaced while the job runs never redirects a write or a removal;
// removes the part files that killed jobs left there; and makes the job's
// temporary folder (m_hTempFolder), which is returned for the end of the job.
// Called once the record is filled, before the worker starts.
JobTempFolder PrepareJobFolder(DownloadJob& job);
