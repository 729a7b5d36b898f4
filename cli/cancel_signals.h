// The stop signals (engine/runner/stop_signals.h: SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1 and every other one whose default would end the program) as the
// user's request to stop the job.
#pragma once

#include <csignal>

// From now on the stop signals set g_bCancelRequested and do nothing else; the
// first of them to arrive is remembered.
void InstallCancelHandlers();

// The first stop signal that has arrived since InstallCancelHandlers, or 0. Never reset: a stopped
// run stays stopped.
int CaughtCancelSignal();

// Keeps the signals away from the threads started while it lives, so that
// they reach the main thread and never interrupt the worker's system calls.
class CancelSignalsBlocked {
public:
    CancelSignalsBlocked();
    ~CancelSignalsBlocked();
    CancelSignalsBlocked(const CancelSignalsBlocked&) = delete;
    CancelSignalsBlocked& operator=(const CancelSignalsBlocked&) = delete;

private:
    sigset_t m_previous{};
};
