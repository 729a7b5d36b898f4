#include "engine/job/job_threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The running job's worker; none while no worker runs. Atomic, so that the
// check itself never races with a worker that starts or ends.
std::atomic<std::thread::id> s_jobWorker;

} // namespace

void BreakThreadRule(const char* rule, const char* function, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s: thread rule broken: %s\n", file, line, function, rule);
    std::abort();
}

JobWorkerScope::JobWorkerScope() {
    s_jobWorker = std::this_thread::get_id();
}

JobWorkerScope::~JobWorkerScope() {
    s_jobWorker = std::thread::id();
}

void ExpectJobWorker(const char* function, const char* file, int line) {
    const std::thread::id worker = s_jobWorker;
    if (worker != std::thread::id() && worker != std::this_thread::get_id()) {
        BreakThreadRule("only the job's worker thread may call this while the job runs", function,
                        file, line);
    }
}
