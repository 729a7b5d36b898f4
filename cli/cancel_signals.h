// SIGINT and SIGTERM as the user's request to stop the job.
#pragma once

#include <csignal>

// From now on SIGINT and SIGTERM set g_bCancelRequested and do nothing else.
void InstallCancelHandlers();

// Keeps the two signals away from the threads started while it lives, so that
// they reach the main thread and never interrupt the worker's system calls.
class CancelSignalsBlocked {
public:
    CancelSignalsBlocked();
    ~CancelSignalsBlocked();
    CancelSignalsBlocked(const CancelSignalsBlocked&) = delete;
    CancelSignalsBlocked& operator=(const CancelSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};
