/*
 * Hands a callable to a new POSIX thread through a Work record, waits for the thread, then
 * rethrows in the caller what the callable threw.
 */
#include "files/stack_thread.h"

#include <pthread.h>

#include <exception>

namespace {

struct Work {
    const std::function<void()>& run;
    std::exception_ptr thrown;
};

extern "C" void* RunWork(void* argument) {
    Work& work = *static_cast<Work*>(argument);
    // An exception that left the thread's start function would end the process.
    try {
        work.run();
    } catch (...) {
        work.thrown = std::current_exception();
    }
    return nullptr;
}

} // namespace

bool RunOnStack(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    Work running{work, nullptr};
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         pthread_create(&thread, &attributes, RunWork, &running) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        return false;
    }
    // The thread uses running, which lives in this frame, until it ends.
    pthread_join(thread, nullptr);
    if (running.thrown) {
        std::rethrow_exception(running.thrown);
    }
    return true;
}
