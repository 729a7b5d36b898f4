#include "engine/runner/job_end.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "engine/runner/worker.h"
#include "files/temp_folder.h"
#include "files/unique_fd.h"
#include "support/closed_port.h"
#include "support/file_size_limit.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "support/path_checks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

class JobEndTest : public JobTest {
protected:
    // A whole job of these numbers: started with its temporary folder, run by
    // the worker, ended by WindUpJob. Returns the result lines it produced.
    std::string RunWholeJob(const Texts& numbers) {
        DownloadJob job;
        job.m_hWndNotify = &Window();
        job.m_pStatusWnd = &Window();
        job.m_pProgressCtrl = &Window();
        job.m_pDocumentService = &FirstService();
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
    const LoopbackPort closed = ClosedPort();
    ASSERT_NE(closed.number, 0) << closed.why;
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(closed.number);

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
    Job().m_strMessage = MessageId::Finished;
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
    Job().m_strMessage = MessageId::Cancelled;
    g_strResultLog = "2008-05-06 14:03:27 2005-123456 Cancelled\r\n";

    EXPECT_FALSE(WindUpJob(Job(), temp, [&](const std::string& text) { m_shown.push_back(text); }));

    EXPECT_EQ(m_shown, (Texts{"Downloading cancelled.",
                              "Failed to write the result log " + Box().Path() + "/dl.log."}));
    EXPECT_EQ(g_strResultLog, "");
}

// dl.log as something else than a file of the save folder, or on a disk that
// fills up: the lines do not go in, the user hears of it by the file's name,
// nothing outside the save folder changes, and dl.log never holds a part of
// a line.
struct AwkwardDlLog {
    const char* name;
    // Puts the entry in place; outside is a folder beside the save folder.
    // Returns what the test holds open meanwhile (a FIFO's reader).
    std::function<UniqueFd(const std::string& dlLog, const Sandbox& outside)> make;
    // With a file size limit this many bytes above what dl.log holds before;
    // negative: no limit.
    long limitAboveSize;
    // Checks what is left, inside and outside the save folder.
    std::function<void(const Sandbox& box, const Sandbox& outside, const UniqueFd& held)> check;
};

constexpr char kEarlier[] = "2008-05-06 14:03:27 2005-123456 Success\r\n";
constexpr char kJobLines[] = "2008-05-06 14:05:00 H09-123456 Success\r\n"
                             "2008-05-06 14:05:09 2500001 Cancelled\r\n";

void PrintTo(const AwkwardDlLog& row, std::ostream* out) {
    *out << row.name;
}

class AwkwardDlLogTest : public JobEndTest, public ::testing::WithParamInterface<AwkwardDlLog> {};

TEST_P(AwkwardDlLogTest, TheLinesAreRefusedAndNothingElseChanges) {
    const AwkwardDlLog& row = GetParam();
    const Sandbox outside;
    const UniqueFd held = row.make(DlLog(), outside);
    ASSERT_FALSE(HasFailure());
    struct stat before {};
    const off_t sizeBefore = ::lstat(DlLog().c_str(), &before) == 0 ? before.st_size : 0;
    JobTempFolder temp(Job().m_strTempFolder);
    Job().m_strMessage = MessageId::Cancelled;
    g_strResultLog = kJobLines;

    // On a thread of its own, so that an end of the job that blocks fails the
    // test instead of hanging it.
    auto windUp = std::async(std::launch::async, [&] {
        std::optional<FileSizeLimit> limit;
        if (row.limitAboveSize >= 0) {
            limit.emplace(static_cast<rlim_t>(sizeBefore + row.limitAboveSize));
            EXPECT_TRUE(limit->Set());
        }
        return WindUpJob(Job(), temp, [&](const std::string& text) { m_shown.push_back(text); });
    });
    if (windUp.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the end of the job blocks on dl.log";
        // A reader lets a blocked open go on.
        const UniqueFd reader(::open(DlLog().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        windUp.wait();
        return;
    }

    EXPECT_FALSE(windUp.get());
    EXPECT_EQ(m_shown, (Texts{"Downloading cancelled.",
                              "Failed to write the result log " + Box().Path() + "/dl.log."}));
    EXPECT_EQ(g_strResultLog, "");
    row.check(Box(), outside, held);
}

UniqueFd WriteEarlier(const std::string& dlLog, const Sandbox&) {
    Sandbox::WriteFile(dlLog, kEarlier);
    return {};
}

void ExpectEarlierAndThenWholeLines(const Sandbox& box, const Sandbox&, const UniqueFd&) {
    EXPECT_EQ(box.ListFiles(), Texts{"dl.log"});
    EXPECT_EQ(Sandbox::ReadFile(box.File("dl.log")), kEarlier);
    // The next job's lines follow on a line of their own.
    EXPECT_TRUE(WriteResultLog("2008-05-06 15:00:00 2500001 Success\r\n", box.File("dl.log")));
    EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(box.File("dl.log"))),
              (Texts{"2005-123456 Success", "2500001 Success"}));
}

void ExpectOnlyDlLog(const Sandbox& box, const Sandbox&, const UniqueFd&) {
    EXPECT_EQ(box.ListFiles(), Texts{"dl.log"});
}

const AwkwardDlLog kAwkwardDlLogs[] = {
    {"LinkToAFileOutside",
     [](const std::string& dlLog, const Sandbox& outside) {
         Sandbox::WriteFile(outside.File("theirs.log"), kEarlier);
         EXPECT_EQ(::symlink(outside.File("theirs.log").c_str(), dlLog.c_str()), 0);
         return UniqueFd();
     },
     -1,
     [](const Sandbox& box, const Sandbox& outside, const UniqueFd&) {
         EXPECT_EQ(Sandbox::ReadFile(outside.File("theirs.log")), kEarlier);
         EXPECT_EQ(outside.ListFiles(), Texts{"theirs.log"});
         EXPECT_EQ(box.ListFiles(), Texts{"dl.log"}) << "the link stays a link";
     }},
    {"DanglingLink",
     [](const std::string& dlLog, const Sandbox& outside) {
         EXPECT_EQ(::symlink(outside.File("made-through-the-link").c_str(), dlLog.c_str()), 0);
         return UniqueFd();
     },
     -1,
     [](const Sandbox& box, const Sandbox& outside, const UniqueFd&) {
         EXPECT_EQ(outside.ListFiles(), Texts{}) << "nothing created through the link";
         EXPECT_EQ(box.ListFiles(), Texts{"dl.log"});
     }},
    {"FifoWithoutAReader",
     [](const std::string& dlLog, const Sandbox&) {
         EXPECT_EQ(::mkfifo(dlLog.c_str(), 0644), 0);
         return UniqueFd();
     },
     -1, ExpectOnlyDlLog},
    {"FifoWithAReader",
     [](const std::string& dlLog, const Sandbox&) {
         EXPECT_EQ(::mkfifo(dlLog.c_str(), 0644), 0);
         UniqueFd reader(::open(dlLog.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
         EXPECT_TRUE(reader);
         return reader;
     },
     -1,
     [](const Sandbox& box, const Sandbox&, const UniqueFd& reader) {
         char byte = 0;
         EXPECT_LE(::read(reader.Get(), &byte, 1), 0) << "nothing went into the FIFO";
         ExpectOnlyDlLog(box, box, reader);
     }},
    {"Folder",
     [](const std::string& dlLog, const Sandbox&) {
         EXPECT_EQ(::mkdir(dlLog.c_str(), 0755), 0);
         return UniqueFd();
     },
     -1,
     [](const Sandbox& box, const Sandbox&, const UniqueFd&) {
         EXPECT_EQ(box.ListFiles(), Texts{"dl.log/"});
     }},
    // The disk fills up half way through the job's first line.
    {"FullDiskWithinALine", WriteEarlier, 25, ExpectEarlierAndThenWholeLines},
    // Not even the first byte fits.
    {"FullDiskAtOnce", WriteEarlier, 0, ExpectEarlierAndThenWholeLines},
    // A dl.log that the job creates stays empty.
    {"FullDiskOnANewFile", [](const std::string&, const Sandbox&) { return UniqueFd(); }, 10,
     [](const Sandbox& box, const Sandbox& outside, const UniqueFd& held) {
         ExpectOnlyDlLog(box, outside, held);
         EXPECT_EQ(Sandbox::ReadFile(box.File("dl.log")), "");
     }},
};

INSTANTIATE_TEST_SUITE_P(DlLog, AwkwardDlLogTest, ::testing::ValuesIn(kAwkwardDlLogs),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
