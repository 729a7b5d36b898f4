#include "engine/runner/result_log_file.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "engine/runner/job_end.h"
#include "files/temp_folder.h"
#include "support/job_fixture.h"
#include "support/path_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr char kEarlier[] = "2008-05-06 14:03:27 2005-123456 Success\r\n";
constexpr char kFirst[] = "2008-05-06 14:05:00 H09-123456 Success\r\n";
constexpr char kSecond[] = "2008-05-06 14:05:09 X-MISSING Failed\r\n";
constexpr char kThird[] = "2008-05-06 14:05:11 2500001 Cancelled\r\n";

class ResultLogFileTest : public JobTest {
protected:
    std::string DlLog() { return Box().File("dl.log"); }
    bool WindUp() {
        JobTempFolder temp(Job().m_strTempFolder);
        return WindUpJob(Job(), temp, [this](const std::string& text) { m_shown.push_back(text); });
    }
    Texts m_shown;
};

// Each line goes in as soon as it is added; one that cannot (dl.log a folder
// for a moment) goes in with the next, in front of it, and the end of the
// job, which has nothing left to add, counts the record as whole.
TEST_F(ResultLogFileTest, EachLineGoesInAtOnceAndOneThatCouldNotWithTheNext) {
    Job().m_bLogEachLine = true;
    Job().m_strMessage = MessageId::Cancelled;
    Sandbox::WriteFile(DlLog(), kEarlier);
    const std::string kept = Box().File("kept.log");

    AddResultLine(Job(), kFirst);
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), std::string(kEarlier) + kFirst);

    ASSERT_EQ(std::rename(DlLog().c_str(), kept.c_str()), 0);
    ASSERT_EQ(::mkdir(DlLog().c_str(), 0755), 0);
    AddResultLine(Job(), kSecond);
    ASSERT_EQ(::rmdir(DlLog().c_str()), 0);
    ASSERT_EQ(std::rename(kept.c_str(), DlLog().c_str()), 0);
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), std::string(kEarlier) + kFirst);

    AddResultLine(Job(), kThird);
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), std::string(kEarlier) + kFirst + kSecond + kThird);

    EXPECT_TRUE(WindUp());
    EXPECT_EQ(m_shown, Texts{"Downloading cancelled."});
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), std::string(kEarlier) + kFirst + kSecond + kThird);
    EXPECT_EQ(g_strResultLog, "");
}

// The window's job: dl.log gets its lines at the end, after the closing
// message, all of them at once.
TEST_F(ResultLogFileTest, WithoutLoggingEachLineTheLinesWaitForTheEnd) {
    Job().m_strMessage = MessageId::Finished;
    AddResultLine(Job(), kFirst);
    AddResultLine(Job(), kSecond);
    EXPECT_FALSE(Exists(DlLog()));
    EXPECT_EQ(g_strResultLog, std::string(kFirst) + kSecond);

    Texts seen;
    JobTempFolder temp(Job().m_strTempFolder);
    EXPECT_TRUE(WindUpJob(Job(), temp, [&](const std::string& text) {
        seen.push_back(text + (Exists(DlLog()) ? " +log" : " -log"));
    }));

    EXPECT_EQ(seen, Texts{"Downloading finished. -log"});
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), std::string(kFirst) + kSecond);
}

} // namespace
