#include "engine/job_end.h"

#include "engine/closed_port.h"
#include "engine/job.h"
#include "engine/job_lines.h"
#include "engine/result_log.h"
#include "engine/worker.h"
#include "files/temp_folder.h"
#include "support/job_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

class JobEndTest : public JobTest {
protected:
    // A whole job of these numbers: started with its temporary folder, run by
    // the worker, ended by WindUpJob. Returns the result lines it produced.
    std::string RunWholeJob(const Texts& numbers) {
        DownloadJob job;
        job.m_hWndNotify = &Window();
        job.m_pStatusWnd = &Window();
        job.m_pProgressCtrl = &Window();
        job.m_strKindCode = Job().m_strKindCode;
        job.m_arrNumbers = numbers;
        job.m_strSaveFolder = Job().m_strSaveFolder;
        job.m_strTempFolder = Job().m_strTempFolder;
        job.m_strProxy = Job().m_strProxy;
        job.m_nAccessType = Job().m_nAccessType;
        JobTempFolder temp(job.m_strTempFolder);
        temp.Create();
        g_pJob = &job;
        std::thread([&job] { DownloadThreadProc(&job); }).join();
        const std::string lines = g_strResultLog;
        EXPECT_TRUE(
            WindUpJob(job, temp, [this](const std::string& text) { m_shown.push_back(text); }));
        g_pJob = &Job();
        g_bCancelRequested = false;
        g_bSessionFailed = false;
        return lines;
    }

    std::string DlLog() { return Box().File("dl.log"); }
    Texts m_shown;
};

TEST_F(JobEndTest, TwoJobsAppendTheirOwnLinesToDlLogInOrder) {
    const std::string first = RunWholeJob({"H09-123456", "X-MISSING", "2000-123456"});
    const std::string second = RunWholeJob({"  2500001"});

    EXPECT_EQ(g_strResultLog, "");
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), first + second);
    EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(DlLog())),
              (Texts{"H09-123456 Success", "X-MISSING Failed", "2000-123456 Success",
                     "  2500001 Success"}));
    EXPECT_EQ(m_shown, (Texts{"Downloading finished.", "Downloading finished."}));
    // The job's temporary folder was its own and is gone again.
    EXPECT_EQ(Box().ListFiles(),
              (Texts{"A_  2500001.pdf", "A_2000-123456.pdf", "A_H09-123456.pdf", "dl.log"}));
}

TEST_F(JobEndTest, AFailedSessionAddsNothingButCreatesDlLog) {
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(ClosedPort());

    EXPECT_EQ(RunWholeJob({"1", "2", "3"}), "");

    EXPECT_EQ(m_shown, Texts{" Failed to connect, please check the network."});
    EXPECT_EQ(Box().ListFiles(), Texts{"dl.log"});
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), "");
}

// The temporary folder is gone before the closing message, and dl.log is
// written only after it.
TEST_F(JobEndTest, StepsRunInTheirOrder) {
    JobTempFolder temp(Job().m_strTempFolder);
    ASSERT_TRUE(temp.Create());
    Job().m_strMessage = "Downloading finished.";
    g_strResultLog = "2008-05-06 14:03:27 2005-123456 Success\r\n";
    Texts seen;

    EXPECT_TRUE(WindUpJob(Job(), temp, [&](const std::string& text) {
        seen.push_back(text + (Exists(Job().m_strTempFolder) ? " +temp" : " -temp") +
                       (Exists(DlLog()) ? " +log" : " -log"));
    }));

    EXPECT_EQ(seen, Texts{"Downloading finished. -temp -log"});
    EXPECT_EQ(Sandbox::ReadFile(DlLog()), "2008-05-06 14:03:27 2005-123456 Success\r\n");
    EXPECT_EQ(g_strResultLog, "");
}

TEST_F(JobEndTest, AnEmptyMessageIsNotShown) {
    JobTempFolder temp(Job().m_strTempFolder);
    EXPECT_TRUE(WindUpJob(Job(), temp, [&](const std::string& text) { m_shown.push_back(text); }));
    EXPECT_EQ(m_shown, Texts{});
}

TEST_F(JobEndTest, AUsersTempFolderSurvivesTheEndOfAJob) {
    ASSERT_EQ(::mkdir(Job().m_strTempFolder.c_str(), 0755), 0);
    Sandbox::WriteFile(Box().File("temp/mine.pdf"), "the user's own");

    RunWholeJob({"2500001"});

    EXPECT_EQ(Sandbox::ReadFile(Box().File("temp/mine.pdf")), "the user's own");
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "dl.log", "temp/", "temp/mine.pdf"}));
}

// The lines cannot reach dl.log: the user hears of it, with the file's name,
// after the closing message; the next job still starts with no lines.
TEST_F(JobEndTest, ADlLogThatCannotBeWrittenIsReportedByName) {
    ASSERT_EQ(::mkdir(DlLog().c_str(), 0755), 0); // a folder where the file should be
    JobTempFolder temp(Job().m_strTempFolder);
    Job().m_strMessage = "Downloading cancelled.";
    g_strResultLog = "2008-05-06 14:03:27 2005-123456 Cancelled\r\n";

    EXPECT_FALSE(WindUpJob(Job(), temp, [&](const std::string& text) { m_shown.push_back(text); }));

    EXPECT_EQ(m_shown, (Texts{"Downloading cancelled.",
                              "Failed to write the result log " + Box().Path() + "/dl.log."}));
    EXPECT_EQ(g_strResultLog, "");
}

} // namespace
