// The signals that stop a job as the user's cancel does, the same for the
// window and the terminal front end: a stopped job still writes the lines of
// the numbers it finished to dl.log and leaves nothing behind.
#pragma once

#include <csignal>
#include <vector>

// Every signal whose default action ends the process and that a program may
// catch: the terminal's and the session's (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM), the user's (SIGUSR1, SIGUSR2), the timers' (SIGALRM, SIGVTALRM,
// SIGPROF), the limits' (SIGXCPU, SIGXFSZ), SIGIO, SIGPWR, SIGSTKFLT and the
// real-time signals. Not SIGPIPE, which the client ignores (a write to a
// closed socket or pipe fails instead), nor the signals that report a fault
// of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT), after which it could not go on.
std::vector<int> StopSignals();

// Whether a stop signal that was caught asks to stop: every one but the
// SIGXFSZ that the kernel sends a process writing past its file size limit,
// whose write fails as well and is reported as the failure it is.
// Async-signal-safe.
bool IsStopRequest(int signal, const siginfo_t* info);
