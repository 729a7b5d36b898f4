// How a front end may spread a job over time: a pause before each number, and
// further tries of a number whose try failed. The window has none: its jobs
// take each number once, one right after the other.
#pragma once

struct DownloadJob;

class JobPacing {
public:
    virtual ~JobPacing() = default;
    // On the worker thread, before number index of the job is taken up.
    virtual void BeforeNumber(const DownloadJob& job, int index) = 0;
    // On the worker thread, after try `tries` (1 for the first) of the current
    // number failed while no cancel was requested; m_strMessage says why, and
    // m_eFailure the cause. True: the number is tried once more; false: it ends now, as
    // cancelled when g_bCancelRequested has been set meanwhile.
    virtual bool TryAgain(DownloadJob& job, int tries) = 0;
};
