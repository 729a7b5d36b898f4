#include "cli/cancel_signals.h"

#include "engine/job.h"

#include <pthread.h>

namespace {

// Storing to a lock-free atomic is safe inside a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnCancelSignal(int) {
    g_bCancelRequested = true;
}

sigset_t CancelSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void InstallCancelHandlers() {
    struct sigaction action {};
    action.sa_handler = OnCancelSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

CancelSignalsBlocked::CancelSignalsBlocked() {
    const sigset_t set = CancelSignals();
    pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

CancelSignalsBlocked::~CancelSignalsBlocked() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
