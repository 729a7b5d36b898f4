// The stop signals (engine/runner/stop_signals.h: SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1 and every other one whose default would end the program) as the
// user's request to stop the job.
#pragma once

#include <csignal>

// From now on the stop signals set g_bCancelRequested and do nothing else; the
// first of them to arrive is remembered. One that reports a fault of the
// program (MeaningOf) ends it at once instead, as it did before.
void InstallCancelHandlers();

// The first stop signal that has arrived since InstallCancelHandlers, or 0. Never reset: a stopped
// run stays stopped.
int CaughtCancelSignal();

// The stop signals that never report a fault, as a set, for a thread to start
// with them blocked so that they reach the main thread and never interrupt
// the worker's system calls. The others stay open there: the worker's own
// abort() or raise() must end the program at once.
sigset_t CancelSignals();
