// The two threads of a job, and the checks that a function runs on the one it
// belongs to. The checks are active in every build, the release build too: a
// call from the wrong thread would otherwise race or deadlock without a word,
// and each check costs a comparison of thread ids. Each check names the place
// it was called from by its default arguments (std::source_location is not
// there for clang 14 with this standard library).
#pragma once

// Ends the program at once with a line on standard error that names the
// place (function, file and line) and the rule broken there.
[[noreturn]] void BreakThreadRule(const char* rule, const char* function, const char* file,
                                  int line);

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
void ExpectJobWorker(const char* function = __builtin_FUNCTION(),
                     const char* file = __builtin_FILE(), int line = __builtin_LINE());
