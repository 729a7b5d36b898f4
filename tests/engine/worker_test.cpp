#include "engine/runner/worker.h"

#include "client/download.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "support/closed_port.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

const std::string kPostProgress = "post:" + std::to_string(WM_JOB_PROGRESS);
const std::string kPostFinished = "post:" + std::to_string(WM_JOB_FINISHED);

std::string Progress(int index, bool ok, const std::string& prev) {
    return kPostProgress + " index=" + std::to_string(index) + " ok=" + (ok ? "1" : "0") +
           " prev=" + prev;
}
std::string Finished(int index, bool ok, const std::string& prev) {
    return kPostFinished + " index=" + std::to_string(index) + " ok=" + (ok ? "1" : "0") +
           " prev=" + prev;
}

std::size_t IndexOf(const Texts& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

class WorkerTest : public JobTest {
protected:
    // The worker on a thread of its own, as the Download command starts it.
    void RunWorker() {
        std::thread worker([this] { EXPECT_EQ(DownloadThreadProc(&Job()), 0u); });
        worker.join();
    }

    int RequestsContaining(const std::string& part) const {
        int count = 0;
        for (const RequestRecord& request : Standin().Requests()) {
            count += request.target.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    int SearchesFor(const std::string& number) const {
        return RequestsContaining("tjsogodbk.ipdl?N1001=A&N2001=" + number + "&");
    }

    std::string PdfOf(const std::string& number) { return Box().File("A_" + number + ".pdf"); }
};

TEST_F(WorkerTest, OneNumberSavedEndsWithTwoProgressPostsAndFinished) {
    Job().m_arrNumbers = {"2000-123456"};

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), Texts{"2000-123456 Success"});
    const Texts calls = Window().Calls();
    ASSERT_GE(calls.size(), 5u);
    // The worker's own steps up to the search, which reports nothing itself.
    EXPECT_EQ(Texts(calls.begin(), calls.begin() + 5),
              (Texts{"pos:100", "pos:0", Progress(0, false, ""),
                     "status:Downloading 2000-123456 Page......", "pos:40"}));
    EXPECT_EQ(Window().Calls("post:"),
              (Texts{Progress(0, false, ""), Progress(1, true, "2000-123456"),
                     Finished(1, true, "2000-123456")}));
    EXPECT_EQ(calls.back(), Finished(1, true, "2000-123456"));
    EXPECT_EQ(Window().Calls("box:"), Texts{});
    EXPECT_EQ(Job().m_strMessage, "Downloading finished.");
    EXPECT_EQ(Job().m_strNumber, "");
    EXPECT_EQ(Job().m_nIndex, 1);
    EXPECT_FALSE(g_bSessionFailed);
    EXPECT_FALSE(g_bCancelRequested);
    EXPECT_EQ(Sandbox::ReadFile(PdfOf("2000-123456")).size(), 8192u);
    EXPECT_EQ(Box().ListFiles(), Texts{"A_2000-123456.pdf"});
}

TEST_F(WorkerTest, AFailureBetweenTwoSuccessesIsShownOnceAndTheJobGoesOn) {
    Job().m_arrNumbers = {"H09-123456", "X-MISSING", "2500001"};

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog),
              (Texts{"H09-123456 Success", "X-MISSING Failed", "2500001 Success"}));
    const Texts boxes = Window().Calls("box:");
    ASSERT_EQ(boxes, Texts{"box:X-MISSING Failed to download, the patent doesn't exist."});
    // The box comes after the failed number's search, before the next number.
    const Texts calls = Window().Calls();
    const std::size_t box = IndexOf(calls, boxes[0]);
    EXPECT_LT(IndexOf(calls, "status:Downloading X-MISSING Page......"), box);
    EXPECT_LT(box, IndexOf(calls, Progress(2, false, "X-MISSING")));
    EXPECT_EQ(Window().Calls("post:"),
              (Texts{Progress(0, false, ""), Progress(1, true, "H09-123456"),
                     Progress(2, false, "X-MISSING"), Progress(3, true, "2500001"),
                     Finished(3, true, "2500001")}));
    // The message was emptied after the box; the end replaces it.
    EXPECT_EQ(Job().m_strMessage, "Downloading finished.");
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "A_H09-123456.pdf"}));
    EXPECT_EQ(RequestsContaining("tjsogodb.ipdl?N0000=101"), 1) << "one session per job";
}

// A download cut off half way fails the number and leaves no partial file.
TEST_F(WorkerTest, ACutDownloadFailsItsNumberWithoutAPartialFile) {
    Job().m_arrNumbers = {"X-PDF-CUT", "7"};

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), (Texts{"X-PDF-CUT Failed", "7 Success"}));
    EXPECT_EQ(Window().Calls("box:"), Texts{"box:X-PDF-CUT Failed to download, please try again."});
    EXPECT_EQ(Box().ListFiles(), Texts{"A_7.pdf"});
}

TEST_F(WorkerTest, ACancelDuringTheFirstNumberEndsTheJobThere) {
    Job().m_arrNumbers = {"X-PDF-SLOW", "2", "3"};
    std::atomic<bool> sawPdfRequest{false};
    // Cancels as the window would, once the slow PDF is on its way.
    std::thread canceller([&] {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (RequestsContaining("tjcontentdb.ipdl") > 0) {
                sawPdfRequest = true;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        g_bCancelRequested = true;
    });

    RunWorker();
    canceller.join();

    ASSERT_TRUE(sawPdfRequest);
    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), Texts{"X-PDF-SLOW Cancelled"});
    EXPECT_EQ(Window().Calls("box:"), Texts{});
    EXPECT_EQ(Window().Calls("post:"), (Texts{Progress(0, false, ""), Finished(0, false, "")}));
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_TRUE(g_bCancelRequested) << "left for the window to see";
    EXPECT_FALSE(g_bSessionFailed);
    EXPECT_EQ(SearchesFor("2") + SearchesFor("3"), 0);
    EXPECT_EQ(Box().ListFiles(), Texts{}) << "no PDF, complete or partial";
}

// Sets the cancel flag at the moment the download reports the last PDF saved:
// the first position of 100 after the download has set its own range.
class CancelAfterPdf : public JobProgressBar {
public:
    explicit CancelAfterPdf(JobProgressBar& window) : m_window(window) {}
    void SetProgressRange(int lower, int upper) override {
        m_rangeSet = true;
        m_window.SetProgressRange(lower, upper);
    }
    void SetProgressPos(int pos) override {
        m_window.SetProgressPos(pos);
        if (m_rangeSet && pos == 100) {
            g_bCancelRequested = true;
        }
    }

private:
    JobProgressBar& m_window;
    bool m_rangeSet = false;
};

TEST_F(WorkerTest, ACancelAfterTheLastPdfEndsLikeAFinishedJob) {
    Job().m_arrNumbers = {"2500001"};
    CancelAfterPdf bar(Window());
    Job().m_pProgressCtrl = &bar;

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), Texts{"2500001 Success"});
    EXPECT_EQ(Window().Calls("post:"), (Texts{Progress(0, false, ""), Progress(1, true, "2500001"),
                                              Finished(1, true, "2500001")}));
    EXPECT_EQ(Job().m_strMessage, "Downloading finished.");
    EXPECT_TRUE(g_bCancelRequested);
    EXPECT_EQ(Box().ListFiles(), Texts{"A_2500001.pdf"});
}

TEST_F(WorkerTest, ASessionThatCannotOpenEndsTheJobBeforeAnyNumber) {
    Job().m_arrNumbers = {"1", "2"};
    const LoopbackPort closed = ClosedPort();
    ASSERT_NE(closed.number, 0) << closed.why;
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(closed.number);

    RunWorker();

    EXPECT_TRUE(g_bSessionFailed);
    EXPECT_EQ(g_strResultLog, "");
    // No status, no progress, no WM_JOB_PROGRESS: only the end.
    EXPECT_EQ(Window().Calls(), Texts{Finished(0, false, "")});
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_EQ(Box().ListFiles(), Texts{});
}

TEST_F(WorkerTest, TheSameNumberTwiceIsHandledTwice) {
    Job().m_arrNumbers = {"2500001", "2500001"};

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), (Texts{"2500001 Success", "2500001 Success"}));
    EXPECT_EQ(SearchesFor("2500001"), 2);
    EXPECT_EQ(Window().Calls("post:"),
              (Texts{Progress(0, false, ""), Progress(1, true, "2500001"),
                     Progress(2, true, "2500001"), Finished(2, true, "2500001")}));
}

// Leading blanks stay part of the number, in the status line and in the
// result line; a number that reads like the placeholder is shown as it is.
TEST_F(WorkerTest, TheNumberIsShownAndLoggedExactlyAsHeld) {
    Job().m_arrNumbers = {"  77", "CurrentDocCode"};

    RunWorker();

    Texts statuses;
    for (const std::string& call : Window().Calls("status:")) {
        if (call.ends_with(" Page......")) {
            statuses.push_back(call);
        }
    }
    EXPECT_EQ(statuses, (Texts{"status:Downloading   77 Page......",
                               "status:Downloading CurrentDocCode Page......"}));
    EXPECT_EQ(LinesWithoutStamps(g_strResultLog),
              (Texts{"  77 Success", "CurrentDocCode Success"}));
}

// Notes the wall-clock second at which each number was taken up.
class TimedNotify : public JobNotifyTarget {
public:
    explicit TimedNotify(JobNotifyTarget& window) : m_window(window) {}
    void PostJobMessage(unsigned message, const JobProgress& values) override {
        if (message == WM_JOB_PROGRESS) {
            m_takenUp.push_back(std::time(nullptr));
        }
        m_window.PostJobMessage(message, values);
    }
    void ShowJobMessage(const CoreMessage& text) override { m_window.ShowJobMessage(text); }
    std::vector<std::time_t> m_takenUp;

private:
    JobNotifyTarget& m_window;
};

// The slow PDF takes more than a second and a half, so a stamp taken at the
// outcome would be at least a second later than the number's start.
TEST_F(WorkerTest, TheTimeStampIsTakenWhenTheNumberIsTakenUp) {
    Job().m_arrNumbers = {"X-PDF-SLOW"};
    TimedNotify notify(Window());
    Job().m_hWndNotify = &notify;

    RunWorker();

    ASSERT_EQ(LinesWithoutStamps(g_strResultLog), Texts{"X-PDF-SLOW Success"});
    ASSERT_FALSE(notify.m_takenUp.empty());
    const std::time_t takenUp = notify.m_takenUp.front();
    const std::string stamp = StampsOf(g_strResultLog).front();
    // Taken just before the post: the same second, or the one before it.
    EXPECT_TRUE(stamp == FormatResultTime(takenUp) || stamp == FormatResultTime(takenUp - 1))
        << stamp << " vs " << FormatResultTime(takenUp);
}

// A service of the job's own that answers each number as scripted: 's'
// saves, 'f' fails, 'x' fails and stops the job.
class ScriptedService final : public DocumentService {
public:
    ScriptedService(bool opens, std::string script) : m_opens(opens), m_script(std::move(script)) {}

    ServiceNumber ReadNumber(std::string_view typed, std::string_view) const override {
        return {std::string(typed), {}};
    }
    bool OffersKind(std::string_view) const override { return true; }
    std::string FilePath(const DownloadJob&) const override { return {}; }
    bool IsSaved(const DownloadJob&) const override { return false; }

    bool OpenSession() override {
        ++m_sessions;
        return m_opens ||
               FailJob(*g_pJob, FailureReason::KeyRefused, CoreMessage::Plain("no session"));
    }
    bool SaveCurrentNumber() override {
        const char outcome = m_script.at(m_asked++);
        m_stops = outcome == 'x';
        return outcome == 's' || FailJob(*g_pJob, FailureReason::QuotaUsedUp,
                                         CoreMessage::Plain(g_pJob->m_strNumber + " failed"));
    }
    JobStop StopsJob() const override { return m_stops ? JobStop::ServiceRefuses : JobStop::No; }
    AskedNumber LastNumber() const override { return {}; }
    const char* ReportName() const override { return "scripted"; }

    int m_sessions = 0;
    std::size_t m_asked = 0;

private:
    bool m_opens;
    std::string m_script;
    bool m_stops = false;
};

// The worker's steps stay its own; the service is asked instead of the first
// one, which gets no request. A failure that stops the job ends it as a
// cancel does, its message left for the end of the job.
TEST_F(WorkerTest, TheJobsOwnServiceAndAFailureThatStopsTheJob) {
    Job().m_arrNumbers = {"a", "b", "c", "d"};
    ScriptedService service(true, "sfxs");
    Job().m_pDocumentService = &service;

    RunWorker();

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), (Texts{"a Success", "b Failed", "c Failed"}));
    EXPECT_EQ(service.m_sessions, 1);
    EXPECT_EQ(service.m_asked, 3u);
    EXPECT_EQ(Window().Calls("box:"), Texts{"box:b failed"});
    EXPECT_EQ(Window().Calls("post:"), (Texts{Progress(0, false, ""), Progress(1, true, "a"),
                                              Progress(2, false, "b"), Finished(2, false, "b")}));
    EXPECT_EQ(Window().Calls("status:"),
              (Texts{"status:Downloading a Page......", "status:Downloading b Page......",
                     "status:Downloading c Page......"}));
    EXPECT_EQ(Job().m_strMessage, "c failed");
    EXPECT_FALSE(g_bSessionFailed);
    EXPECT_EQ(Standin().Requests().size(), 0u);

    // The same job again, as new, with a service whose session fails.
    g_strResultLog.clear();
    Window().Clear();
    Job().m_strNumber.clear();
    Job().m_strPrevNumber.clear();
    Job().m_nIndex = 0;
    ScriptedService closed(false, "");
    Job().m_pDocumentService = &closed;
    RunWorker();
    EXPECT_TRUE(g_bSessionFailed);
    EXPECT_EQ(g_strResultLog, "");
    EXPECT_EQ(Window().Calls(), Texts{Finished(0, false, "")});
    EXPECT_EQ(Job().m_strMessage, "no session");
    EXPECT_EQ(Standin().Requests().size(), 0u);
}

} // namespace
