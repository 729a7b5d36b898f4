#include "engine/runner/running_job.h"

#include "client/fetch_limits.h"
#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "support/scoped_fetch_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using RunningJobTest = JobTest;

// Neither front end lets its job go while the worker runs, so only this shows
// that a job dropped then neither ends the program (a thread destroyed while
// it runs) nor waits for the worker to finish the job on its own.
TEST_F(RunningJobTest, DroppedWhileItsWorkerRunsAsksItToStopAndWaitsForIt) {
    // Without the stop request the stalled document would fail at this limit,
    // and the second number would follow.
    FetchLimits limits = CurrentFetchLimits();
    limits.stallTimeout = 5s;
    const ScopedFetchLimits shortStall(limits);
    const auto requestsFor = [](const std::string& part) {
        int count = 0;
        for (const RequestRecord& request : Standin().Requests()) {
            count += request.target.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    };
    {
        RunningJob job(JobInput{"A",
                                {"X-PDF-STALL", "2000-123456"},
                                Box().Path(),
                                Standin().ProxyList(),
                                INTERNET_OPEN_TYPE_PROXY},
                       FirstService(), {&Window(), &Window(), &Window()});
        EXPECT_EQ(g_pJob, &job.Job());
        EXPECT_TRUE(g_bDownloading);
        job.Start();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (requestsFor("tjcontentdb.ipdl") == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(requestsFor("tjcontentdb.ipdl"), 1) << "the stalled document was never asked for";
    }

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog),
              std::vector<std::string>{"X-PDF-STALL Cancelled"});
    EXPECT_EQ(requestsFor("N2001=2000-123456&"), 0);
    EXPECT_EQ(g_pJob, nullptr);
    EXPECT_FALSE(g_bDownloading);
    EXPECT_FALSE(g_bCancelRequested);
}

} // namespace
