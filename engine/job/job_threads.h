// The two threads of a job, and the checks that a function runs on the one it
// belongs to. The checks are active in every build, the release build too: a
// call from the wrong thread would otherwise race or deadlock without a word,
// and each check costs a comparison of thread ids.
#pragma once

#include <source_location>

// Ends the program at once with a line on standard error that names the
// function at where and the rule it broke.
[[noreturn]] void BreakThreadRule(const char* rule, const std::source_location& where);

// Marks the calling thread as the worker of the running job for as long as it
// lives; the worker holds one while it runs.
class JobWorkerScope {
public:
    JobWorkerScope();
    ~JobWorkerScope();
    JobWorkerScope(const JobWorkerScope&) = delete;
    JobWorkerScope& operator=(const JobWorkerScope&) = delete;
};

// While a job's worker runs, ends the program unless the caller is that
// worker: the client's callbacks and the service operations change the job
// and the connection state without a lock. With no worker running (the
// client driven directly, before a job or after it), any thread may call.
void ExpectJobWorker(const std::source_location& where = std::source_location::current());
