#include "engine/runner/stop_signals.h"

#include <unistd.h>

std::vector<int> StopSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

bool IsStopRequest(int signal, const siginfo_t* info) {
    // The kernel's own sends it to the writer as if the process had sent it
    // to itself, which this program never does.
    return !(signal == SIGXFSZ && info != nullptr && info->si_code == SI_USER &&
             info->si_pid == ::getpid());
}
