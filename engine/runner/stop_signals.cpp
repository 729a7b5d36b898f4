#include "engine/runner/stop_signals.h"

#include <signal.h>
#include <unistd.h>

std::vector<int> StopSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                             SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
                             SIGPWR,  SIGABRT, SIGBUS,  SIGSYS,    SIGTRAP};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

bool MayReportFault(int signal) {
    return signal == SIGABRT || signal == SIGBUS || signal == SIGSYS || signal == SIGTRAP;
}

SignalMeaning MeaningOf(int signal, const siginfo_t* info) {
    const bool sent = info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE);
    // The kernel sends some signals as if the process had sent them to itself
    // (SIGXFSZ to a writer past its limit, SIGTRAP after an exec under a
    // debugger), which this program never does.
    const bool sentBySelf = sent && info->si_pid == ::getpid();
    if (MayReportFault(signal)) {
        return sent && !sentBySelf ? SignalMeaning::Stop : SignalMeaning::Fault;
    }
    if (signal == SIGXFSZ && sentBySelf) {
        return SignalMeaning::Ignore;
    }
    return SignalMeaning::Stop;
}

void EndForFault(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Blocked while its handler runs, the signal raised again waits until it
    // is let through here, and then ends the program with its default.
    ::raise(signal);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
}
