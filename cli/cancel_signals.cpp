#include "cli/cancel_signals.h"

#include "engine/job/job.h"
#include "engine/runner/stop_signals.h"

#include <atomic>

namespace {

std::atomic<int> g_nCaughtSignal{0};

// Storing to lock-free atomics is safe inside a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnCancelSignal(int signal, siginfo_t* info, void*) {
    switch (MeaningOf(signal, info)) {
    case SignalMeaning::Fault:
        EndForFault(signal);
        return;
    case SignalMeaning::Ignore:
        return;
    case SignalMeaning::Stop:
        break;
    }
    int none = 0;
    g_nCaughtSignal.compare_exchange_strong(none, signal);
    g_bCancelRequested = true;
}

} // namespace

sigset_t CancelSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : StopSignals()) {
        // A fault of the worker itself (abort(), raise()) must reach it.
        if (!MayReportFault(signal)) {
            sigaddset(&set, signal);
        }
    }
    return set;
}

void InstallCancelHandlers() {
    struct sigaction action {};
    action.sa_sigaction = OnCancelSignal;
    // While one of them is handled, the others wait, so that the first one
    // stays the one remembered.
    sigemptyset(&action.sa_mask);
    for (const int signal : StopSignals()) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int signal : StopSignals()) {
        sigaction(signal, &action, nullptr);
    }
}

int CaughtCancelSignal() {
    return g_nCaughtSignal;
}
