#include "client/fetch.h"
#include "client/service.h"
#include "engine/job.h"
#include "settings.h"
#include "support/job_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Sets the cancel flag from another thread after a delay, as the window does.
class DelayedCancel {
public:
    explicit DelayedCancel(std::chrono::milliseconds delay)
        : m_thread([delay] {
              std::this_thread::sleep_for(delay);
              g_bCancelRequested = true;
          }) {}
    ~DelayedCancel() { m_thread.join(); }

private:
    std::thread m_thread;
};

class FetchTest : public JobTest {
protected:
    static std::string Url(const std::string& pathAndQuery) {
        return std::string("http://") + DocumentHost + pathAndQuery;
    }

    bool FetchText(const std::string& pathAndQuery) {
        return FetchUrl("GET", Url(pathAndQuery), "", m_text, "", false);
    }
    bool FetchFile(const std::string& pathAndQuery, const std::string& path) {
        return FetchUrl("GET", Url(pathAndQuery), "", m_text, path, true);
    }
    std::vector<std::string> Files() { return Box().ListFiles(); }

    std::string m_text;
};

TEST_F(FetchTest, BodiesArriveExactlyInBothModes) {
    for (const int size : {1, 1023, 1024, 1025, 2048, 2049, 70000}) {
        const std::string query = "/test/page?bytes=" + std::to_string(size);
        ASSERT_TRUE(FetchText(query)) << size << Job().m_strMessage;
        const std::string page = m_text;
        EXPECT_EQ(page, StandinTestText(static_cast<std::size_t>(size))) << size;

        const std::string path = Box().File("body.bin");
        ASSERT_TRUE(FetchFile(query, path)) << size << Job().m_strMessage;
        EXPECT_EQ(Sandbox::ReadFile(path), page) << size;
        EXPECT_TRUE(m_text.empty());
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"body.bin"});
}

TEST_F(FetchTest, TraceNamesEveryAddressBeforeAnythingElse) {
    std::vector<std::string> traced;
    SetTraceSink([&](const std::string& url) { traced.push_back(url); });
    g_bCancelRequested = true;
    EXPECT_FALSE(FetchText("/test/page?bytes=5"));
    g_bCancelRequested = false;
    EXPECT_TRUE(FetchText("/test/page?bytes=5"));
    SetTraceSink(StandardOutputTrace());
    EXPECT_EQ(traced,
              (std::vector<std::string>{Url("/test/page?bytes=5"), Url("/test/page?bytes=5")}));
}

TEST(FetchTrace, DefaultTraceIsTheAddressAndCrLfOnStandardOutput) {
    DownloadJob job;
    job.m_strProxy = "HTTP=HTTP://127.0.0.1:1";
    job.m_nAccessType = INTERNET_OPEN_TYPE_PROXY;
    g_pJob = &job;
    g_bCancelRequested = true; // nothing goes out
    std::string text = "left over";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(FetchUrl("GET", "http://host/path?q=1", "", text, "", false));
    const std::string out = ::testing::internal::GetCapturedStdout();
    g_bCancelRequested = false;
    g_pJob = nullptr;
    EXPECT_EQ(out, "http://host/path?q=1\r\n");
    EXPECT_EQ(text, "");
    EXPECT_EQ(job.m_strMessage, "Downloading cancelled.");
}

TEST_F(FetchTest, CancelBeforeTheCallSendsNothing) {
    g_bCancelRequested = true;
    EXPECT_FALSE(FetchText("/test/page?bytes=10"));
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_FALSE(FetchFile("/test/page?bytes=10", Box().File("x.pdf")));
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_TRUE(Standin().Requests().empty());
    EXPECT_TRUE(Files().empty());
}

struct FailureCase {
    const char* pathAndQuery;
    const char* message;
};

// Every way a response can fail, in both modes; an earlier file of the target
// name must come through each one untouched, and no other file may be left.
TEST_F(FetchTest, FailuresKeepTheEarlierFileAndLeaveNoPartialFile) {
    const FailureCase cases[] = {
        {"/test/page?bytes=0", kMsgConnectFailed},
        {"/test/cut?bytes=100000&after=50000", kMsgConnectFailed},
        {"/test/cut?bytes=100000&after=0", kMsgConnectFailed},
        {"/test/reset?bytes=100000&after=50000", kMsgConnectFailed},
        {"/test/loop", kMsgConnectFailed},
    };
    const std::string path = Box().File("A_1.pdf");
    Sandbox::WriteFile(path, "earlier document");
    for (const auto& [query, message] : cases) {
        EXPECT_FALSE(FetchText(query)) << query;
        EXPECT_EQ(Job().m_strMessage, message) << query;
        Job().m_strMessage.clear();
        EXPECT_FALSE(FetchFile(query, path)) << query;
        EXPECT_EQ(Job().m_strMessage, message) << query;
        EXPECT_EQ(Sandbox::ReadFile(path), "earlier document") << query;
        EXPECT_EQ(Files(), std::vector<std::string>{"A_1.pdf"}) << query;
    }
}

TEST_F(FetchTest, ServiceErrorAndNoticePagesFailInTextModeKeepingTheText) {
    for (const char* query : {"/test/error", "/test/notice"}) {
        EXPECT_FALSE(FetchText(query)) << query;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << query;
        EXPECT_FALSE(m_text.empty()) << query;
        EXPECT_FALSE(CheckServicePage(m_text)) << query;
    }
}

TEST_F(FetchTest, HttpErrorStatusIsNotExaminedInTextMode) {
    EXPECT_TRUE(FetchText("/test/status?code=404&bytes=300")) << Job().m_strMessage;
    EXPECT_EQ(m_text.size(), 300u);
}

TEST_F(FetchTest, HttpErrorStatusIsNeverSavedAsTheDocument) {
    const std::string path = Box().File("A_2.pdf");
    Sandbox::WriteFile(path, "earlier");
    for (const int code : {400, 404, 500, 503}) {
        EXPECT_FALSE(FetchFile("/test/status?code=" + std::to_string(code) + "&bytes=300", path));
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << code;
        EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"A_2.pdf"});
}

TEST_F(FetchTest, ServicePageInPlaceOfTheDocumentIsNotSaved) {
    const std::string path = Box().File("A_9.pdf");
    Sandbox::WriteFile(path, "earlier");
    for (const char* query : {"/test/error", "/test/notice"}) {
        EXPECT_FALSE(FetchFile(query, path)) << query;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << query;
        EXPECT_EQ(Sandbox::ReadFile(path), "earlier") << query;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"A_9.pdf"});
    // An HTML answer that passes the check is the response, as in text mode.
    ASSERT_TRUE(FetchFile("/test/page?bytes=3000", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestText(3000));
}

TEST_F(FetchTest, NameAtTheLengthLimitIsSaved) {
    // 255 bytes is the longest name the file system takes; the temporary
    // name must not need more.
    const std::string path = Box().File(std::string(251, 'n') + ".pdf");
    ASSERT_TRUE(FetchFile("/test/page?bytes=2000", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestText(2000));
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(FetchTest, FileThatCannotBeCreated) {
    const std::string missing = Box().File("no/such/folder/A_3.pdf");
    EXPECT_FALSE(FetchFile("/test/page?bytes=2000", missing));
    EXPECT_EQ(Job().m_strMessage, " Failed to save PDF, please check the save path.");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(Files().empty());
}

TEST_F(FetchTest, AWriteThatFailsIsASaveFailure) {
    const std::string path = Box().File("A_4.pdf");
    Sandbox::WriteFile(path, "earlier");
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = FetchFile("/test/page?bytes=1000000", path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Job().m_strMessage, " Failed to save PDF, please check the save path.");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    EXPECT_EQ(Files(), std::vector<std::string>{"A_4.pdf"});
}

TEST_F(FetchTest, CompleteDownloadReplacesTheEarlierFile) {
    const std::string path = Box().File("A_5.pdf");
    Sandbox::WriteFile(path, "earlier");
    ASSERT_TRUE(FetchFile("/test/page?bytes=5000", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path).size(), 5000u);
    EXPECT_EQ(Files(), std::vector<std::string>{"A_5.pdf"});
}

TEST_F(FetchTest, PageOverTheSizeBoundIsRefused) {
    // Announced by its length, or found out while it streams in.
    for (const char* announce : {"", "&unannounced=1"}) {
        EXPECT_FALSE(FetchText("/test/page?bytes=" + std::to_string(kMaxPageBytes + 1) + announce))
            << announce;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << announce;
        EXPECT_TRUE(FetchText("/test/page?bytes=" + std::to_string(kMaxPageBytes) + announce))
            << announce << Job().m_strMessage;
        EXPECT_EQ(m_text.size(), kMaxPageBytes) << announce;
    }
}

TEST_F(FetchTest, RefusedConnection) {
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:1";
    EXPECT_FALSE(FetchText("/test/page?bytes=10"));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_FALSE(FetchFile("/test/page?bytes=10", Box().File("A_6.pdf")));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Files().empty());
}

TEST_F(FetchTest, AddressThatCannotBeSplitReceivesNothing) {
    EXPECT_FALSE(FetchUrl("GET", "no address", "", m_text, "", false));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Standin().Requests().empty());
}

TEST_F(FetchTest, CancelMidBodyDropsTheDataAndTheFile) {
    const std::string path = Box().File("A_7.pdf");
    Sandbox::WriteFile(path, "earlier");
    {
        DelayedCancel cancel(300ms);
        EXPECT_FALSE(FetchFile("/test/slow?bytes=200000&chunk=4096&ms=50", path));
    }
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    EXPECT_EQ(Files(), std::vector<std::string>{"A_7.pdf"});

    g_bCancelRequested = false;
    {
        DelayedCancel cancel(300ms);
        EXPECT_FALSE(FetchText("/test/slow?bytes=200000&chunk=4096&ms=50"));
    }
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_LT(m_text.size(), 200000u);
}

// Without the progress callback these would wait for the 60 s stall time-out.
TEST_F(FetchTest, CancelEndsARequestBlockedWaitingForTheServer) {
    for (const char* query : {"/test/silent", "/test/stall?after=3000"}) {
        g_bCancelRequested = false;
        const auto start = std::chrono::steady_clock::now();
        {
            DelayedCancel cancel(200ms);
            EXPECT_FALSE(FetchFile(query, Box().File("A_8.pdf"))) << query;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << query;
        EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.") << query;
        EXPECT_TRUE(Files().empty()) << query;
    }
}

TEST_F(FetchTest, RedirectsAreFollowed) {
    ASSERT_TRUE(FetchText("/test/redirect?to=/test/page%3Fbytes%3D77")) << Job().m_strMessage;
    EXPECT_EQ(m_text.size(), 77u);
}

TEST_F(FetchTest, CookiesAreSentOnLaterCalls) {
    ASSERT_TRUE(FetchText("/test/set-cookie?v=carried")) << Job().m_strMessage;
    ASSERT_TRUE(FetchText("/test/echo")) << Job().m_strMessage;
    EXPECT_NE(m_text.find("probe=carried"), std::string::npos) << m_text;
}

TEST_F(FetchTest, ProxyOfTheJobGetsTheAbsoluteAddressAndTheUserAgent) {
    ASSERT_TRUE(FetchText("/test/echo")) << Job().m_strMessage;
    const auto requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, Url("/test/echo"));
    EXPECT_EQ(requests[0].userAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)");
}

TEST_F(FetchTest, WithoutAProxyTheSystemSettingsApply) {
    Job().m_nAccessType = INTERNET_OPEN_TYPE_PRECONFIG;
    Job().m_strProxy.clear();
    ASSERT_EQ(setenv("http_proxy", Standin().ProxyUrl().c_str(), 1), 0);
    const bool ok = FetchText("/test/echo");
    unsetenv("http_proxy");
    ASSERT_TRUE(ok) << Job().m_strMessage;
    const auto requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, Url("/test/echo"));
}

} // namespace
