/*
 * Checks that while one thread holds a JobWorkerScope, ExpectJobWorker ends the program when
 * another thread calls it, and that the call passes again once the scope is gone.
 */
#include "engine/job/job_threads.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// The death tests start threads, so each runs in a program of its own.
class JobThreadsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(JobThreadsDeathTest, ACallOffTheWorkerWhileItRunsEndsTheProgramNamingTheRule) {
    EXPECT_DEATH(
        {
            std::promise<void> marked;
            std::promise<void> done;
            std::thread worker([&marked, ended = done.get_future()] {
                // Must outlive the main thread's call, so the thread waits on the second promise
                // before leaving the scope.
                const JobWorkerScope scope;
                marked.set_value();
                ended.wait();
            });
            marked.get_future().wait();
            ExpectJobWorker();
            done.set_value();
            worker.join();
        },
        "job_threads_test.cpp:[0-9]+: TestBody: thread rule broken: only the job's worker thread "
        "may "
        "call this while the job runs");
}

TEST(JobThreads, OnceTheWorkerHasEndedAnyThreadMayCallAgain) {
    std::thread([] {
        const JobWorkerScope scope;
        ExpectJobWorker();
    }).join();
    // The join comes first, so the scope is certainly gone by now.
    ExpectJobWorker();
}

} // namespace
