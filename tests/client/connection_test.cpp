// How the client uses its connections: the requests of a process share one
// open connection, a server that closes an idle one costs no failure, and a
// request that ended early never leaves its half-read connection to the next.
#include "client/fetch.h"
#include "client/fetch_limits.h"
#include "client/service_pages.h"
#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "engine/runner/worker.h"
#include "settings.h"
#include "support/delayed_action.h"
#include "support/fetch_texts.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "support/scoped_fetch_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

const Texts kNumbers = {"2000-123456", "H09-123456", "2500001"};
// The entry page, then search, result page, viewer page and PDF per number.
const std::size_t kJobRequests = 1 + 4 * kNumbers.size();

std::string Url(const std::string& pathAndQuery) {
    return std::string("http://") + DocumentHost + pathAndQuery;
}

// The worker on a thread of its own, as the Download command starts it.
void RunWorker(DownloadJob& job) {
    std::thread worker([&job] { EXPECT_EQ(DownloadThreadProc(&job), 0u); });
    worker.join();
}

Texts AllSucceeded() {
    Texts lines;
    for (const std::string& number : kNumbers) {
        lines.push_back(number + " Success");
    }
    return lines;
}

class ConnectionTest : public JobTest {
protected:
    bool FetchText(const std::string& pathAndQuery) {
        return FetchUrl("GET", Url(pathAndQuery), "", m_text, "", false);
    }
    bool FetchFile(const std::string& pathAndQuery, const std::string& path) {
        return FetchUrl("GET", Url(pathAndQuery), "", m_text, path, true);
    }

    std::string m_text;
};

TEST_F(ConnectionTest, RequestsOneAfterTheOtherShareOneConnection) {
    ASSERT_TRUE(FetchText("/test/page?bytes=100")) << Job().m_strMessage;
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=70000", Box().File("A_1.pdf"))) << Job().m_strMessage;
    ASSERT_TRUE(FetchText("/test/status?code=404&bytes=300")) << Job().m_strMessage;
    ASSERT_TRUE(FetchText("/test/redirect?to=/test/page%3Fbytes%3D5")) << Job().m_strMessage;
    EXPECT_EQ(m_text, StandinTestText(5));
    EXPECT_EQ(Standin().Requests().size(), 5u);
    EXPECT_EQ(Standin().ConnectionsUsed(), 1u);
}

// A server that answers once more than asked: the copy waits on the open
// connection, where it would be taken for the answer to the next request.
TEST_F(ConnectionTest, BytesWaitingOnAnOpenConnectionAreNeverTakenForTheNextAnswer) {
    ASSERT_TRUE(FetchText("/test/twice?bytes=300&ms=50")) << Job().m_strMessage;
    EXPECT_EQ(m_text, StandinTestText(300));
    std::this_thread::sleep_for(500ms); // the copy is in

    ASSERT_TRUE(FetchText("/test/echo")) << Job().m_strMessage;
    EXPECT_EQ(m_text.rfind("GET " + Url("/test/echo") + " HTTP/1.1\n", 0), 0u) << m_text;
    const std::vector<RequestRecord> requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].connection, requests[0].connection);
}

TEST_F(ConnectionTest, AJobOfSeveralNumbersOpensOneConnectionThroughTheProxy) {
    Job().m_arrNumbers = kNumbers;
    RunWorker(Job());
    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), AllSucceeded());
    EXPECT_EQ(Standin().Requests().size(), kJobRequests);
    EXPECT_EQ(Standin().ConnectionsUsed(), 1u);
}

// A request that ends before its answer has been read to the end, or whose
// answer failed a check.
struct EndedEarly {
    const char* name;
    const char* pathAndQuery;
    bool toFile;
    bool intoMissingFolder;
    bool cancel; // the user cancels while the body arrives
    const char* message;
};

void PrintTo(const EndedEarly& early, std::ostream* out) {
    *out << early.name;
}

class EndedEarlyTest : public ConnectionTest, public ::testing::WithParamInterface<EndedEarly> {};

// Reused, such a connection would hand the next request the rest of the
// earlier answer in place of its own.
TEST_P(EndedEarlyTest, TheNextRequestGoesOnANewConnectionAndGetsItsOwnAnswer) {
    const EndedEarly& early = GetParam();
    ASSERT_TRUE(FetchText("/test/page?bytes=10")) << Job().m_strMessage;

    const std::string path = Box().File(early.intoMissingFolder ? "no/such/A_1.pdf" : "A_1.pdf");
    {
        DelayedAction cancel(300ms, [] { g_bCancelRequested = true; });
        if (early.cancel) {
            cancel.Start();
        }
        EXPECT_FALSE(early.toFile ? FetchFile(early.pathAndQuery, path)
                                  : FetchText(early.pathAndQuery));
    }
    EXPECT_EQ(Job().m_strMessage, early.message);
    g_bCancelRequested = false;

    ASSERT_TRUE(FetchText("/test/echo")) << Job().m_strMessage;
    EXPECT_EQ(m_text.rfind("GET " + Url("/test/echo") + " HTTP/1.1\n", 0), 0u) << m_text;
    const std::vector<RequestRecord> requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 3u);
    // The early one went on the open connection; the next one on a new one.
    EXPECT_EQ(requests[1].connection, requests[0].connection);
    EXPECT_NE(requests[2].connection, requests[1].connection);
    EXPECT_EQ(Box().ListFiles(), Texts{});
}

INSTANTIATE_TEST_SUITE_P(
    Connections, EndedEarlyTest,
    ::testing::Values(
        EndedEarly{"CancelledPdf", "/test/slow?bytes=2000000&chunk=4096&ms=20", true, false, true,
                   kMsgCancelled},
        EndedEarly{"CancelledPage", "/test/slow?bytes=2000000&chunk=4096&ms=20", false, false, true,
                   kMsgCancelled},
        EndedEarly{"ErrorStatusInPlaceOfThePdf", "/test/status?code=500&bytes=300000", true, false,
                   false, kMsgServerError},
        EndedEarly{"PdfThatCannotBeSaved", "/test/page?bytes=300000", true, true, false,
                   kMsgSaveFailed},
        EndedEarly{"PageOverTheSizeBound", "/test/page?bytes=33554433", false, false, false,
                   kMsgServerError},
        EndedEarly{"ServiceErrorPage", "/test/error", false, false, false, kMsgServerError},
        EndedEarly{"BusyServer", "/test/status?code=503&bytes=300", false, false, false,
                   kMsgServerError},
        EndedEarly{"ProxyWantsALogin", "/test/status?code=407&bytes=300", false, false, false,
                   kMsgProxyLogin},
        EndedEarly{"EmptyPage", "/test/page?bytes=0", false, false, false, kMsgConnectFailed},
        EndedEarly{"WholeAnswerThatIsNoPdf", "/test/page?bytes=3000", true, false, false,
                   kMsgServerError}),
    [](const ::testing::TestParamInfo<EndedEarly>& info) { return info.param.name; });

// A stand-in that keeps a connection open but stops answering on it after two
// answers, while new connections are served.
class SilentConnectionTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        m_standin = std::make_unique<StandinServer>(Texts{"--silent-after", "2"});
        Job().m_strProxy = m_standin->ProxyList();
        FetchLimits limits;
        limits.reusedSilence = 300ms;
        limits.stallTimeout = std::chrono::seconds(1);
        m_limits = std::make_unique<ScopedFetchLimits>(limits);
    }
    void TearDown() override {
        m_limits.reset();
        JobTest::TearDown();
    }
    bool FetchText(const std::string& pathAndQuery) {
        return FetchUrl("GET", Url(pathAndQuery), "", m_text, "", false);
    }
    Texts Targets() const {
        Texts targets;
        for (const RequestRecord& request : m_standin->Requests()) {
            targets.push_back(request.target + " on " + std::to_string(request.connection));
        }
        return targets;
    }

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<ScopedFetchLimits> m_limits;
    std::string m_text;
};

TEST_F(SilentConnectionTest, ARequestTheKeptConnectionNeverAnswersGoesOnceMoreOnANewOne) {
    ASSERT_TRUE(FetchText("/test/page?bytes=1")) << Job().m_strMessage;
    ASSERT_TRUE(FetchText("/test/page?bytes=2")) << Job().m_strMessage;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(FetchText("/test/page?bytes=3")) << Job().m_strMessage;
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(m_text, StandinTestText(3));
    EXPECT_EQ(Targets(),
              (Texts{Url("/test/page?bytes=1") + " on 1", Url("/test/page?bytes=2") + " on 1",
                     Url("/test/page?bytes=3") + " on 1", Url("/test/page?bytes=3") + " on 2"}));
    // The silence limit of the kept connection, not the stall limit.
    EXPECT_LT(took, 900ms);
}

// On a new connection silence is not the kept connection's death: the
// request is not sent again, and the stall limit ends it.
TEST_F(SilentConnectionTest, ARequestOnANewConnectionIsNotSentAgain) {
    EXPECT_FALSE(FetchText("/test/silent"));
    EXPECT_EQ(Job().m_strMessage, kMsgConnectFailed);
    EXPECT_EQ(Job().m_eFailure, FailureReason::TooSlow);
    EXPECT_EQ(Targets(), Texts{Url("/test/silent") + " on 1"});
}

// An answer that has begun may have been acted on by the server: never
// asked for twice, even on a kept connection, whether its head came whole or
// only a part of its status line did.
TEST_F(SilentConnectionTest, AnAnswerThatHasBegunIsNeverAskedForAgain) {
    for (const std::string stalled : {"/test/stall?after=10", "/test/head-stall?after=11"}) {
        m_standin->ClearRequests();
        ASSERT_TRUE(FetchText("/test/page?bytes=1")) << Job().m_strMessage;
        EXPECT_FALSE(FetchText(stalled));
        EXPECT_EQ(Job().m_strMessage, kMsgConnectFailed) << stalled;
        EXPECT_EQ(Job().m_eFailure, FailureReason::TooSlow) << stalled;
        ASSERT_EQ(m_standin->Requests().size(), 2u) << stalled;
        EXPECT_EQ(m_standin->Requests()[1].target, Url(stalled));
        EXPECT_EQ(m_standin->Requests()[1].connection, m_standin->Requests()[0].connection);
    }
}

// A stand-in that closes connections the client still holds open.
struct ServerCloses {
    const char* name;
    Texts standinArgs;
    std::chrono::milliseconds pauseBeforeNumber; // before each number but the first
    std::size_t connections;
};

void PrintTo(const ServerCloses& closes, std::ostream* out) {
    *out << closes.name;
}

class ServerClosesTest : public JobTest, public ::testing::WithParamInterface<ServerCloses> {
protected:
    void SetUp() override {
        JobTest::SetUp();
        m_standin = std::make_unique<StandinServer>(GetParam().standinArgs);
        Job().m_strProxy = m_standin->ProxyList();
    }
    void TearDown() override {
        SetTraceSink(StandardOutputTrace());
        JobTest::TearDown();
    }

    std::unique_ptr<StandinServer> m_standin;
};

TEST_P(ServerClosesTest, EveryNumberStillSucceedsOnANewConnection) {
    const ServerCloses& closes = GetParam();
    // The trace runs on the worker thread before the request goes out: a
    // pause there leaves the connection idle between two numbers.
    int searches = 0;
    SetTraceSink([&](const std::string& url) {
        if (url.find("/Tokujitu/tjsogodbk.ipdl?") != std::string::npos && searches++ > 0) {
            std::this_thread::sleep_for(closes.pauseBeforeNumber);
        }
    });
    Job().m_arrNumbers = kNumbers;
    RunWorker(Job());
    SetTraceSink(StandardOutputTrace());

    EXPECT_EQ(LinesWithoutStamps(g_strResultLog), AllSucceeded());
    EXPECT_EQ(Window().Calls("box:"), Texts{});
    // Each request went out once and was answered once.
    const std::vector<RequestRecord> requests = m_standin->Requests();
    EXPECT_EQ(requests.size(), kJobRequests);
    for (const std::string& number : kNumbers) {
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const RequestRecord& request) {
                                    return request.target.find("&N2001=" + number + "&") !=
                                           std::string::npos;
                                }),
                  1)
            << number;
    }
    EXPECT_EQ(m_standin->ConnectionsUsed(), closes.connections);
}

INSTANTIATE_TEST_SUITE_P(
    Connections, ServerClosesTest,
    ::testing::Values(
        // The server's idle limit passes while the client is between numbers.
        ServerCloses{"IdleLimitPassesBetweenNumbers", {"--idle-ms", "100"}, 400ms, 3},
        // The server drops the connection just as the next request arrives on
        // it: libcurl must send that request again on a new connection.
        ServerCloses{"DroppedAsTheNextRequestArrives", {"--drop-after", "5"}, 0ms, 3}),
    [](const ::testing::TestParamInfo<ServerCloses>& info) { return info.param.name; });

} // namespace
