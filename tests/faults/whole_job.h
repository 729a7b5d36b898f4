// A whole job as the window runs one: its temporary folder made, the worker
// on a thread of its own, and the end of the job once the worker has stopped.
#pragma once

#include "faults/job_outcome.h"

struct DownloadJob;
class RecordingWindow;
class DelayedAction;

// Runs job, which must be g_pJob and report to window (emptied first), and
// ends it with WindUpJob. The flags stay as the worker left them, for the
// caller to clear. With cancel (an action that sets g_bCancelRequested), the
// outcome also tells how long the worker went on after the flag was set.
JobOutcome RunWholeJob(DownloadJob& job, RecordingWindow& window,
                       const DelayedAction* cancel = nullptr);
