// The signals that stop a job as the user's cancel does, the same for the
// window and the terminal front end: a stopped job still writes the lines of
// the numbers it finished to dl.log and leaves nothing behind.
#pragma once

#include <csignal>
#include <vector>

// Every signal whose default action ends the process and that a program may
// catch: the terminal's and the session's (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM), the user's (SIGUSR1, SIGUSR2), the timers' (SIGALRM, SIGVTALRM,
// SIGPROF), the limits' (SIGXCPU, SIGXFSZ), SIGIO, SIGPWR, SIGSTKFLT, the
// real-time signals, and four that also report a fault of the program itself
// (SIGABRT, SIGBUS, SIGSYS, SIGTRAP; see MeaningOf). Not SIGPIPE, which the
// client ignores (a write to a closed socket or pipe fails instead), nor
// SIGSEGV, SIGFPE and SIGILL, which keep their default.
std::vector<int> StopSignals();

// Whether signal is one of the stop signals that also report a fault of the
// program itself: SIGABRT, SIGBUS, SIGSYS, SIGTRAP.
bool MayReportFault(int signal);

enum class SignalMeaning {
    Stop,   // the user's request to stop the job
    Ignore, // nothing to do: a failure reported where it happened
    Fault,  // the program cannot go on: EndForFault
};

// What a stop signal that was caught means. A signal that may report a fault
// asks to stop only when another program sent it (kill, sigqueue: si_code
// SI_USER or SI_QUEUE); raised by the kernel (si_code above 0: a bus error, a
// breakpoint, a refused system call) or by the program itself (abort(),
// raise(): SI_TKILL) it is the fault. The SIGXFSZ that the kernel sends a
// process writing past its file size limit is ignored: the write fails as
// well and is reported as the failure it is. Every other one asks to stop.
// Async-signal-safe.
SignalMeaning MeaningOf(int signal, const siginfo_t* info);

// Ends the program at once with signal, as its default action does (a core
// dump where the system keeps them): nothing of the program runs any more.
// For a signal handler that was called for signal. Async-signal-safe.
void EndForFault(int signal);
