// The job fixture routes the current job through the stand-in: the entry
// request of a real session arrives there as the client sends it.
#include "client/fetch.h"
#include "client/service_session.h"
#include "settings.h"
#include "support/job_fixture.h"

#include <gtest/gtest.h>

namespace {

using JobFixture = JobTest;

TEST_F(JobFixture, CurrentJobGoesThroughTheStandin) {
    ASSERT_EQ(g_pJob, &Job());
    ASSERT_TRUE(OpenServiceSession()) << Job().m_strMessage;
    const std::vector<RequestRecord> requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target,
              std::string("http://") + ServiceHost + "/Tokujitu/tjsogodb.ipdl?N0000=101");
    EXPECT_EQ(requests[0].userAgent, kUserAgent);
}

TEST_F(JobFixture, EachTestStartsWithAnEmptyLogAndSandbox) {
    EXPECT_TRUE(Standin().Requests().empty());
    EXPECT_TRUE(Box().ListFiles().empty());
    EXPECT_EQ(Job().m_strSaveFolder, Box().Path());
    Sandbox::WriteFile(Box().File("left-over.pdf"), "x");
}

} // namespace
