// What a job needs of the main window. The window implements these; a job
// reaches them only through the pointers of its record. Every call comes from
// the worker thread.
#pragma once

#include "engine/job/core_message.h"

#include <string>

// The values a progress notification acts on, copied when it is posted, so
// that the window sees them as they were at that moment.
struct JobProgress {
    int m_nIndex = 0;
    bool m_bSucceeded = false;
    std::string m_strPrevNumber;
};

// Target of WM_JOB_PROGRESS and WM_JOB_FINISHED, and owner of the failure
// messages that the worker shows.
class JobNotifyTarget {
public:
    virtual ~JobNotifyTarget() = default;
    // Queues the message and returns at once; messages are handled in the
    // order they were posted.
    virtual void PostJobMessage(unsigned message, const JobProgress& values) = 0;
    // Shows text in the program's standard message box and returns when the
    // user has closed it.
    virtual void ShowJobMessage(const CoreMessage& text) = 0;
};

// The status line. Returns when the window has carried the call out.
class JobStatusLine {
public:
    virtual ~JobStatusLine() = default;
    virtual void SetStatusText(const CoreMessage& text) = 0;
};

// The progress bar. Each call returns when the window has carried it out.
class JobProgressBar {
public:
    virtual ~JobProgressBar() = default;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressPos(int pos) = 0;
};
