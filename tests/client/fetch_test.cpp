#include "client/fetch.h"
#include "client/fetch_limits.h"
#include "client/service_pages.h"
#include "engine/job/job.h"
#include "settings.h"
#include "support/delayed_action.h"
#include "support/fetch_texts.h"
#include "support/job_fixture.h"
#include "support/loopback_listener.h"
#include "support/scoped_fetch_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What the Cancel button does, from a thread other than the request's.
void PressCancel() {
    // The flag stays set after the request it ended. A test that fetches again must clear it
    // first, or the next call stops before anything is sent.
    g_bCancelRequested = true;
}

// Both helpers pass the same m_text, so a test can see what a call in either mode does to text
// left by the one before. The last argument of FetchUrl picks the mode: false collects the body in
// m_text, true writes it to the path.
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
    // The sizes lie just below, on and just above 1024 and 2048, where an error at a block
    // boundary would lose or repeat a byte. 70000 spans many such blocks.
    for (const int size : {64, 1023, 1024, 1025, 2048, 2049, 70000}) {
        const auto bytes = static_cast<std::size_t>(size);
        ASSERT_TRUE(FetchText("/test/page?bytes=" + std::to_string(size)))
            << size << Job().m_strMessage;
        EXPECT_EQ(m_text, StandinTestText(bytes)) << size;

        const std::string path = Box().File("body.pdf");
        ASSERT_TRUE(FetchFile("/test/pdf?bytes=" + std::to_string(size), path))
            << size << Job().m_strMessage;
        EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(bytes)) << size;
        // The text call just before left the page in m_text, so an empty string here shows that
        // file mode clears it and puts no part of the document there.
        EXPECT_TRUE(m_text.empty());
    }
    // All seven rounds save under one name, so a second entry could only be a leftover temporary
    // file.
    EXPECT_EQ(Files(), std::vector<std::string>{"body.pdf"});
}

TEST_F(FetchTest, TraceNamesEveryAddressBeforeAnythingElse) {
    std::vector<std::string> traced;
    SetTraceSink([&](const std::string& url) { traced.push_back(url); });
    // With the flag already set nothing is sent, yet the address must be traced: the trace comes
    // before the check for a cancel. That is why two entries are expected for one request that
    // goes out.
    g_bCancelRequested = true;
    EXPECT_FALSE(FetchText("/test/page?bytes=5"));
    g_bCancelRequested = false;
    EXPECT_TRUE(FetchText("/test/page?bytes=5"));
    // The sink refers to the local vector, so it is replaced before the vector goes out of scope.
    SetTraceSink(StandardOutputTrace());
    EXPECT_EQ(traced,
              (std::vector<std::string>{Url("/test/page?bytes=5"), Url("/test/page?bytes=5")}));
}

TEST(FetchTrace, DefaultTraceIsTheAddressAndCrLfOnStandardOutput) {
    DownloadJob job;
    // Without the fixture this test has to supply the job itself. The proxy on port 1 of the
    // loopback address keeps the request on this machine even if the cancel flag were not
    // honoured.
    job.m_strProxy = "HTTP=HTTP://127.0.0.1:1";
    job.m_nAccessType = INTERNET_OPEN_TYPE_PROXY;
    g_pJob = &job;
    g_bCancelRequested = true; // nothing goes out
    // Filled beforehand to show that even a call that is cancelled before sending empties the
    // caller's text.
    std::string text = "left over";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(FetchUrl("GET", "http://host/path?q=1", "", text, "", false));
    const std::string out = ::testing::internal::GetCapturedStdout();
    g_bCancelRequested = false;
    // The job is a local object, so the global pointer must not outlive this test.
    g_pJob = nullptr;
    EXPECT_EQ(out, "http://host/path?q=1\r\n");
    EXPECT_EQ(text, "");
    EXPECT_EQ(job.m_strMessage, "Downloading cancelled.");
}

TEST_F(FetchTest, TraceIsTheAddressAsSent) {
    std::vector<std::string> traced;
    SetTraceSink([&](const std::string& url) { traced.push_back(url); });
    // The space must go out as %20 and the two UTF-8 bytes C3 A9 as %C3%A9, while the question
    // mark and equals sign keep their meaning and stay. The trace has to show this encoded form
    // and not the text passed in.
    const bool ok = FetchText("/test/echo dir/\xc3\xa9?x=1");
    SetTraceSink(StandardOutputTrace());
    ASSERT_TRUE(ok) << Job().m_strMessage;
    const auto requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, Url("/test/echo%20dir/%C3%A9?x=1"));
    EXPECT_EQ(traced, std::vector<std::string>{requests[0].target});
}

// A terminal acts on control bytes: none may reach the trace as they are.
TEST_F(FetchTest, TraceShowsControlBytesAsEscapes) {
    std::vector<std::string> traced;
    SetTraceSink([&](const std::string& url) { traced.push_back(url); });
    // Escape, bell, delete, CR and LF become %1B, %07, %7F, %0D and %0A; printable characters such
    // as the brackets stay. A hex escape in a C++ literal takes in every hex digit after it, so
    // the character following each one here must not be such a digit.
    EXPECT_FALSE(
        FetchUrl("GET", "http://host\x1b]0;title\x07\x7f/a?b=\x1b[2J\r\n", "", m_text, "", false));
    SetTraceSink(StandardOutputTrace());
    EXPECT_EQ(traced, std::vector<std::string>{"http://host%1B]0;title%07%7F/a?b=%1B[2J%0D%0A"});
    EXPECT_EQ(Job().m_strMessage, kMsgConnectFailed);
    EXPECT_TRUE(Standin().Requests().empty());
}

TEST_F(FetchTest, CancelBeforeTheCallSendsNothing) {
    // Left set for both calls, so text mode and file mode are each stopped before they connect or
    // create a file.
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
    // An empty body counts as no answer at all. The two cuts differ in whether any of the body
    // came first: with after=50000 half of it is already in hand when the connection ends, with
    // after=0 none is.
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
        // Cleared so that the message checked after the file call must come from that call and
        // cannot be left from the text call.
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
        // The page is kept for the caller, and the page check run on it alone gives the same
        // verdict. The failure therefore follows from the body.
        EXPECT_FALSE(CheckServicePage(m_text)) << query;
    }
}

TEST_F(FetchTest, HttpErrorStatusIsNotExaminedInTextMode) {
    EXPECT_TRUE(FetchText("/test/status?code=404&bytes=300")) << Job().m_strMessage;
    EXPECT_EQ(m_text.size(), 300u);
}

// The statuses that say the server is busy or failing, or that the proxy
// wants a login, fail a page whatever its body; every other status leaves it
// to the body.
struct StatusCase {
    // One row: the status sent, whether a page passes with it, and the message and reason the job
    // must hold afterwards. A row that passes expects both to stay empty, so the loop resets them
    // before each call.
    int code;
    bool passes;
    const char* message;
    FailureReason reason;
};

TEST_F(FetchTest, StatusesThatSayWhyAPageCannotComeFailItWithTheirCause) {
    const StatusCase cases[] = {
        {200, true, "", FailureReason::None},
        {203, true, "", FailureReason::None},
        {400, true, "", FailureReason::None},
        {403, true, "", FailureReason::None},
        {404, true, "", FailureReason::None},
        {410, true, "", FailureReason::None},
        {407, false, kMsgProxyLogin, FailureReason::ProxyLogin},
        {408, false, kMsgServerError, FailureReason::ServerStatus},
        {429, false, kMsgServerError, FailureReason::ServerStatus},
        {500, false, kMsgServerError, FailureReason::ServerStatus},
        {502, false, kMsgServerError, FailureReason::ServerStatus},
        {503, false, kMsgServerError, FailureReason::ServerStatus},
        {504, false, kMsgServerError, FailureReason::ServerStatus},
        {599, false, kMsgServerError, FailureReason::ServerStatus},
    };
    for (const StatusCase& status : cases) {
        Job().m_strMessage.clear();
        Job().m_eFailure = FailureReason::None;
        const std::string query = "/test/status?code=" + std::to_string(status.code) + "&bytes=300";
        EXPECT_EQ(FetchText(query), status.passes) << status.code;
        EXPECT_EQ(Job().m_strMessage, status.message) << status.code;
        EXPECT_EQ(Job().m_eFailure, status.reason) << status.code;
        // Text mode, a proxy login and a busy server alike in file mode.
        if (!status.passes) {
            EXPECT_FALSE(FetchFile(query, Box().File("A_3.pdf"))) << status.code;
            EXPECT_EQ(Job().m_strMessage, status.message) << status.code;
            EXPECT_EQ(Job().m_eFailure, status.reason) << status.code;
        }
    }
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

// Retry-After as seconds or as an HTTP date, kept for a further try.
TEST_F(FetchTest, RetryAfterOfAFailedAnswerIsKept) {
    // Spaces around the number are ignored, so "%2012%20" gives 12. A date in the past and a word
    // that is neither number nor date both give 0, which means no wait.
    const struct {
        const char* value;
        long seconds;
    } cases[] = {
        {"7", 7},
        {"%2012%20", 12},
        {"86400", 300},                                 // no more than five minutes
        {"Wed,%2021%20Oct%202015%2007:28:00%20GMT", 0}, // long past
        {"soon", 0},
    };
    for (const auto& retry : cases) {
        EXPECT_FALSE(
            FetchText(std::string("/test/status?code=503&bytes=10&retry-after=") + retry.value));
        EXPECT_EQ(Job().m_nRetryAfter.count(), retry.seconds) << retry.value;
    }
    // A success, or a failure without one, asks for no wait.
    EXPECT_TRUE(FetchText("/test/page?bytes=10"));
    EXPECT_EQ(Job().m_nRetryAfter.count(), 0);
}

TEST_F(FetchTest, HttpErrorStatusIsNeverSavedAsTheDocument) {
    const std::string path = Box().File("A_2.pdf");
    Sandbox::WriteFile(path, "earlier");
    // 400 and 404 pass in text mode, where the caller judges the page. Here they must fail,
    // because the body would otherwise be stored under the document's name.
    for (const int code : {400, 404, 500, 503}) {
        EXPECT_FALSE(FetchFile("/test/status?code=" + std::to_string(code) + "&bytes=300", path));
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << code;
        EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"A_2.pdf"});
}

TEST_F(FetchTest, ServicePageInPlaceOfTheDocumentIsNotSaved) {
    // The service's own pages come without an error status set in the query, so it is their
    // content that has to keep them from replacing the file.
    const std::string path = Box().File("A_9.pdf");
    Sandbox::WriteFile(path, "earlier");
    for (const char* query : {"/test/error", "/test/notice"}) {
        EXPECT_FALSE(FetchFile(query, path)) << query;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << query;
        EXPECT_EQ(Sandbox::ReadFile(path), "earlier") << query;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"A_9.pdf"});
}

struct BodyCase {
    const char* name;
    const char* pathAndQuery;
};

// GoogleTest finds this overload by the argument's type and uses it in failure output. Without it
// the struct would be printed as raw bytes, which are just pointer values.
void PrintTo(const BodyCase& row, std::ostream* out) {
    *out << row.pathAndQuery;
}

// The result becomes part of the test's name, so each row needs a name that is unique in its suite
// and made of letters and digits.
std::string CaseName(const ::testing::TestParamInfo<BodyCase>& info) {
    return info.param.name;
}

class NotAWholePdf : public FetchTest, public ::testing::WithParamInterface<BodyCase> {};

// Only a body that begins and ends as a PDF takes the place of an earlier
// file; whatever the type says, and however the transfer seemed to end.
TEST_P(NotAWholePdf, IsAServerErrorAndKeepsTheEarlierFile) {
    const std::string path = Box().File("A_10.pdf");
    // The earlier file is a valid PDF of 500 bytes, a size that no row sends. If it were replaced
    // or partly overwritten, the comparison would fail.
    const std::string earlier = StandinTestPdf(500);
    Sandbox::WriteFile(path, earlier);
    EXPECT_FALSE(FetchFile(GetParam().pathAndQuery, path));
    EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.");
    EXPECT_EQ(Sandbox::ReadFile(path), earlier);
    EXPECT_EQ(Files(), std::vector<std::string>{"A_10.pdf"});
}

// The two cut rows and the shorter length give a body that begins as a PDF but lacks its end:
// 35000 of 70000 bytes. Disagreeing lengths come in both orders, so that trusting either the first
// or the last would be caught. The encoded rows begin with gzip bytes in place of the PDF's own.
INSTANTIATE_TEST_SUITE_P(
    Bodies, NotAWholePdf,
    ::testing::Values(
        BodyCase{"HtmlPage", "/test/page?bytes=3000"},
        BodyCase{"PageTypedAsPdf", "/test/page?bytes=3000&type=application/pdf"},
        BodyCase{"PageWithoutAType", "/test/page?bytes=3000&type="},
        BodyCase{"PlainText", "/test/page?bytes=20&type=text/plain"},
        BodyCase{"CutWithoutALength", "/test/pdf?bytes=70000&unannounced=1&after=35000"},
        BodyCase{"ShorterLength", "/test/pdf?bytes=70000&lengths=35000"},
        BodyCase{"LengthsDisagreeLongerLast", "/test/pdf?bytes=70000&lengths=35000,70000"},
        BodyCase{"LengthsDisagreeShorterLast", "/test/pdf?bytes=70000&lengths=70000,35000"},
        BodyCase{"UnaskedContentEncoding", "/test/pdf?bytes=70000&gzip=content"},
        BodyCase{"UnaskedTransferEncoding", "/test/pdf?bytes=70000&gzip=transfer"}),
    CaseName);

// The counterpart of NotAWholePdf: a complete body must be saved even when its type is wrong or
// absent, or its length is not announced.
class WholePdf : public FetchTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(WholePdf, IsSavedWhateverItsType) {
    const std::string path = Box().File("A_11.pdf");
    Sandbox::WriteFile(path, StandinTestPdf(500));
    ASSERT_TRUE(FetchFile(GetParam().pathAndQuery, path)) << Job().m_strMessage;
    // The expected size is fixed here, so each row has to ask for 70000 bytes.
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(70000));
    EXPECT_EQ(Files(), std::vector<std::string>{"A_11.pdf"});
}

// In the last row 70000 and 070000 are the same number written differently, so repeated lengths
// must be compared by value and not as text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WholePdf,
    ::testing::Values(BodyCase{"Pdf", "/test/pdf?bytes=70000"},
                      BodyCase{"WithoutALength", "/test/pdf?bytes=70000&unannounced=1"},
                      BodyCase{"TypedAsHtml", "/test/pdf?bytes=70000&type=text/html"},
                      BodyCase{"WithoutAType", "/test/pdf?bytes=70000&type="},
                      BodyCase{"SameLengthTwice", "/test/pdf?bytes=70000&lengths=70000,070000"}),
    CaseName);

TEST_F(FetchTest, LengthsThatDisagreeFailAPageToo) {
    // The page really has 3000 bytes and the last length says so, yet the disagreement alone makes
    // it fail. Two equal lengths, as in the next call, are accepted.
    EXPECT_FALSE(FetchText("/test/page?bytes=3000&lengths=1500,3000"));
    EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.");
    EXPECT_TRUE(FetchText("/test/page?bytes=3000&lengths=3000,3000")) << Job().m_strMessage;
    EXPECT_EQ(m_text, StandinTestText(3000));
}

// No encoding is asked for, so none is undone: the page is the bytes sent.
TEST_F(FetchTest, UnaskedEncodingsAreNotUndone) {
    for (const char* how : {"content", "transfer"}) {
        ASSERT_TRUE(FetchText(std::string("/test/page?bytes=3000&gzip=") + how))
            << how << Job().m_strMessage;
        // 1F 8B are the first two bytes of all gzip data. A page that had been decoded would be
        // 3000 bytes exactly, whereas the encoded one is longer.
        EXPECT_EQ(m_text.substr(0, 2), "\x1f\x8b") << how;
        EXPECT_GT(m_text.size(), 3000u) << how;
    }
}

TEST_F(FetchTest, NameAtTheLengthLimitIsSaved) {
    // 255 bytes is the longest name the file system takes; the temporary
    // name must not need more.
    const std::string path = Box().File(std::string(251, 'n') + ".pdf");
    // The name is 251 + 4 = 255 bytes. A temporary name made by adding a suffix to it would be too
    // long, and creating that file would fail.
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=2000", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(2000));
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(FetchTest, FileThatCannotBeCreated) {
    const std::string missing = Box().File("no/such/folder/A_3.pdf");
    EXPECT_FALSE(FetchFile("/test/pdf?bytes=2000", missing));
    EXPECT_EQ(Job().m_strMessage, " Failed to save PDF, please check the save path.");
    // The missing folders are not created on the way: a wrong save path is reported and nothing is
    // made on disk.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(Files().empty());
}

TEST_F(FetchTest, AWriteThatFailsIsASaveFailure) {
    const std::string path = Box().File("A_4.pdf");
    Sandbox::WriteFile(path, "earlier");
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    // Lowering the soft limit to 64 KiB makes a write fail partway through the 1000000 bytes, much
    // as a full disk would. The hard limit is left alone, so the soft one can be raised again
    // without special rights. By default the system also sends SIGXFSZ, which ends a process, so
    // this test needs that signal ignored or handled.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = FetchFile("/test/pdf?bytes=1000000", path);
    // The limit holds for the whole process. It is lifted before the results are checked, so that
    // neither this test's reporting nor a later test runs into it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Job().m_strMessage, " Failed to save PDF, please check the save path.");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    EXPECT_EQ(Files(), std::vector<std::string>{"A_4.pdf"});
}

TEST_F(FetchTest, CompleteDownloadReplacesTheEarlierFile) {
    const std::string path = Box().File("A_5.pdf");
    Sandbox::WriteFile(path, "earlier");
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=5000", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(5000));
    EXPECT_EQ(Files(), std::vector<std::string>{"A_5.pdf"});
}

TEST_F(FetchTest, PageOverTheSizeBoundIsRefused) {
    // Taken from default limits and not written as a number, so the test follows when the default
    // changes. The bound itself is still allowed: exactly maxPageBytes passes and one byte more
    // fails.
    const std::size_t maxPageBytes = FetchLimits{}.maxPageBytes;
    // Announced by its length, or found out while it streams in.
    for (const char* announce : {"", "&unannounced=1"}) {
        EXPECT_FALSE(FetchText("/test/page?bytes=" + std::to_string(maxPageBytes + 1) + announce))
            << announce;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << announce;
        EXPECT_TRUE(FetchText("/test/page?bytes=" + std::to_string(maxPageBytes) + announce))
            << announce << Job().m_strMessage;
        EXPECT_EQ(m_text.size(), maxPageBytes) << announce;
    }
}

TEST_F(FetchTest, PdfOverTheSizeBoundIsRefusedAndNothingKept) {
    FetchLimits limits;
    limits.maxPdfBytes = 100000;
    // A named object, so that the lowered bound stays in force for all the requests of this test.
    // A temporary would be destroyed at the end of its own statement.
    const ScopedFetchLimits scoped(limits);
    const std::string path = Box().File("A_12.pdf");
    const std::string earlier = StandinTestPdf(500);
    Sandbox::WriteFile(path, earlier);
    // Announced by its length, found out while it streams in, or never
    // ending at all.
    for (const std::string query :
         {"/test/pdf?bytes=100001", "/test/pdf?bytes=100001&unannounced=1",
          "/test/pdf?bytes=1000000000000&unannounced=1"}) {
        // The last query asks for a million million bytes. The call can return in reasonable time
        // only if the transfer is broken off once the bound is passed, and what was written by
        // then must be removed.
        EXPECT_FALSE(FetchFile(query, path)) << query;
        EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.") << query;
        EXPECT_EQ(Sandbox::ReadFile(path), earlier) << query;
        EXPECT_EQ(Files(), std::vector<std::string>{"A_12.pdf"}) << query;
    }
    // Exactly 100000 bytes are within the bound, even when the size becomes known only at the end
    // of the stream.
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=100000&unannounced=1", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(100000));
}

// The header lines of the request that /test/echo sends back.
std::vector<std::string> EchoedHeaders(const std::string& echo) {
    // Keeps the name before the colon of each line and stops at the empty line that ends the
    // headers, so a body is not mistaken for one. The names stay in the order sent, and the
    // callers compare that order too.
    std::vector<std::string> headers;
    std::istringstream lines(echo);
    std::string line;
    std::getline(lines, line); // the request line
    while (std::getline(lines, line) && !line.empty()) {
        headers.push_back(line.substr(0, line.find(':')));
    }
    return headers;
}

TEST_F(FetchTest, RequestCarriesOnlyTheHeadersItNeeds) {
    ASSERT_TRUE(FetchText("/test/echo")) << Job().m_strMessage;
    EXPECT_EQ(m_text.rfind("GET " + Url("/test/echo") + " HTTP/1.1\n", 0), 0u) << m_text;
    std::vector<std::string> headers = EchoedHeaders(m_text);
    // Cookies other tests of this process left in the store may come along.
    headers.erase(std::remove(headers.begin(), headers.end(), "Cookie"), headers.end());
    // The whole list is compared, so a header that libcurl adds by default, such as Accept, would
    // fail the test.
    EXPECT_EQ(headers, (std::vector<std::string>{"Host", "User-Agent"})) << m_text;
}

TEST_F(FetchTest, VerbGoesOutAsGivenWithABody) {
    for (const std::string verb : {"GET", "PUT", "POST"}) {
        ASSERT_TRUE(FetchUrl(verb, Url("/test/echo"), "a=1&b=2", m_text, "", false))
            << verb << Job().m_strMessage;
        EXPECT_EQ(m_text.rfind(verb + " " + Url("/test/echo") + " HTTP/1.1\n", 0), 0u) << m_text;
        // The body has seven characters and the line break before it makes eight, so a stray byte
        // at either end would show.
        EXPECT_EQ(m_text.substr(m_text.size() - 8), "\na=1&b=2") << m_text;
        std::vector<std::string> headers = EchoedHeaders(m_text);
        headers.erase(std::remove(headers.begin(), headers.end(), "Cookie"), headers.end());
        // libcurl gives a posted body a form Content-Type unless told otherwise. The exact list
        // shows that none is sent.
        EXPECT_EQ(headers, (std::vector<std::string>{"Host", "User-Agent", "Content-Length"}))
            << m_text;
    }
}

// Short limits of the same kind as the production ones, so that a test of a
// 60 s time-out takes a second.
FetchLimits ShortLimits() {
    // Limits not set here keep their defaults. The page time is longer than the stall time, so
    // that a page which stops coming meets the stall limit first.
    FetchLimits limits;
    limits.connectTimeout = 300ms;
    limits.stallTimeout = 1s;
    limits.pageTimeout = 1500ms;
    return limits;
}

// Without the limits these would wait for the server to give up (120 s).
TEST_F(FetchTest, ServerThatStopsSendingFailsAtTheStallTimeOut) {
    const ScopedFetchLimits scoped(ShortLimits());
    // A document that stops after a few bytes (libcurl measures the speed
    // over the last five seconds, so a few bytes do not hide the stall), and
    // a page that never even begins.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchFile("/test/stall?after=100", Box().File("A_13.pdf")));
    // The ceiling is loose on purpose: it leaves room for libcurl's five-second average on top of
    // the one-second limit, and is still far below the server's own wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Files().empty());
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchText("/test/silent"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
}

TEST_F(FetchTest, TransferBelowTheLowSpeedFails) {
    const ScopedFetchLimits scoped(ShortLimits());
    const std::string path = Box().File("A_14.pdf");
    // 40 bytes a second, where 100 are asked for: the drip never ends it.
    const auto start = std::chrono::steady_clock::now();
    // At that rate the whole body would take 100000 / 40 = 2500 seconds, so an end within ten
    // seconds must come from the speed limit.
    EXPECT_FALSE(FetchFile("/test/pdf?bytes=100000&chunk=4&ms=100", path));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Files().empty());
    // Faster than the low speed, the same drip arrives.
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=1000&chunk=250&ms=200", path)) << Job().m_strMessage;
    // 250 bytes every 200 ms is 1250 bytes a second, well above the 100 needed, and the four
    // pieces arrive in under a second.
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(1000));
}

TEST_F(FetchTest, PageMustArriveWithinThePageTime) {
    FetchLimits limits = ShortLimits();
    // The body comes in 5000 / 500 = 10 pieces, 100 ms apart. That is about 5000 bytes a second,
    // so the speed limit stays out of it and the 400 ms run out near the fourth piece.
    limits.pageTimeout = 400ms;
    const ScopedFetchLimits scoped(limits);
    // Well above the low speed, but a second for the whole body.
    EXPECT_FALSE(FetchText("/test/page?bytes=5000&chunk=500&ms=100"));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    // A document is not held to it.
    const std::string path = Box().File("A_15.pdf");
    // The same size and pace as the page that failed, so the mode is what makes the difference. A
    // large document may rightly take long, as long as it keeps moving.
    ASSERT_TRUE(FetchFile("/test/pdf?bytes=5000&chunk=500&ms=100", path)) << Job().m_strMessage;
    EXPECT_EQ(Sandbox::ReadFile(path), StandinTestPdf(5000));
}

TEST_F(FetchTest, ConnectThatIsNeverAnsweredFailsAtTheConnectTimeOut) {
    const ScopedFetchLimits scoped(ShortLimits());
    LoopbackListener unanswered;
    // When the queue of a listening socket is full, Linux leaves further attempts unanswered and
    // does not refuse them. That makes the connect hang, which a closed port would not do.
    unanswered.FillQueue();
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(unanswered.Port());
    for (const bool toFile : {false, true}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(toFile ? FetchFile("/test/pdf?bytes=100", Box().File("A_16.pdf"))
                            : FetchText("/test/page?bytes=10"));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // It waited, so the attempt was never refused, and it ended long
        // before the production time-out.
        EXPECT_GE(elapsed, 250ms);
        // The lower bound of 250 ms sits a little under the 300 ms limit to allow for timer
        // rounding.
        EXPECT_LT(elapsed, 10s);
        EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    }
    EXPECT_TRUE(Files().empty());
}

// The characters of an address that a query value cannot hold as they are.
std::string EncodedForQuery(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '?' || c == '=' || c == '&' || c == '%' || c == ':' || c == '/') {
            // A percent sign, two digits and the ending zero fill the four bytes exactly: '?'
            // becomes %3F. The percent sign is itself encoded, so text that is already encoded can
            // be wrapped once more and unwrapped one layer at a time.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

// "/test/redirect?to=" that many times over, ending at the page.
std::string RedirectChain(int redirects) {
    // Built from the inside out: each round encodes the whole target so far and puts it behind a
    // new redirect. After one round the page's '?' is %3F, after two it is %253F, and each
    // redirect takes one layer off. With 0 the page itself is returned.
    std::string target = "/test/page?bytes=77";
    for (int i = 0; i < redirects; ++i) {
        target = "/test/redirect?to=" + EncodedForQuery(target);
    }
    return target;
}

TEST_F(FetchTest, RedirectsAreFollowedUpToTheBound) {
    FetchLimits limits;
    limits.maxRedirects = 3;
    const ScopedFetchLimits scoped(limits);
    ASSERT_TRUE(FetchText(RedirectChain(3))) << Job().m_strMessage;
    EXPECT_EQ(m_text, StandinTestText(77));
    EXPECT_FALSE(FetchText(RedirectChain(4)));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    // The chain of three takes three redirects and the page, which is four requests. The chain of
    // four also takes four: its fourth redirect is over the bound, so the page is not asked for.
    EXPECT_EQ(Standin().Requests().size(), 4u + 4u);
}

// A redirect may lead only to http or https: never to a local file, nor to
// another protocol's server.
TEST_F(FetchTest, RedirectToALocalFileIsRefused) {
    const std::string local = Box().File("local.pdf");
    // A complete PDF, which would pass every check on the body if it were read. The refusal must
    // therefore come from the kind of address.
    Sandbox::WriteFile(local, StandinTestPdf(3000));
    const std::string path = Box().File("A_17.pdf");
    const std::string query = "/test/redirect?to=" + EncodedForQuery("file://" + local);
    EXPECT_FALSE(FetchText(query));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(m_text.empty());
    EXPECT_FALSE(FetchFile(query, path));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_EQ(Files(), std::vector<std::string>{"local.pdf"});
}

TEST_F(FetchTest, RedirectToAnFtpServerIsRefused) {
    // The port is really open, so a client that followed the redirect would get through and be
    // noticed. With a closed port the same failure message would prove nothing.
    const LoopbackListener ftp;
    const std::string query =
        "/test/redirect?to=" +
        EncodedForQuery("ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/A_18.pdf");
    // Through the proxy, which would be asked for the ftp address.
    EXPECT_FALSE(FetchText(query));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_FALSE(FetchFile(query, Box().File("A_18.pdf")));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    const auto requests = Standin().Requests();
    // One request for each of the two calls. A third would mean that the proxy had been asked for
    // the ftp address.
    ASSERT_EQ(requests.size(), 2u);
    for (const RequestRecord& request : requests) {
        EXPECT_EQ(request.target.rfind(Url("/test/redirect?to="), 0), 0u) << request.target;
    }
    // Straight to the server, which would be connected to.
    Job().m_nAccessType = INTERNET_OPEN_TYPE_PRECONFIG;
    Job().m_strProxy.clear();
    EXPECT_FALSE(FetchUrl("GET", Standin().TestUrl(query), "", m_text, "", false));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_FALSE(ftp.Connected()) << "the client went to the ftp server";
    EXPECT_TRUE(Files().empty());
}

TEST_F(FetchTest, RefusedConnection) {
    // Port 1 normally has no listener, so the connection is refused at once and no time-out plays
    // a part.
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:1";
    EXPECT_FALSE(FetchText("/test/page?bytes=10"));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_FALSE(FetchFile("/test/page?bytes=10", Box().File("A_6.pdf")));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Files().empty());
}

TEST_F(FetchTest, AddressThatCannotBeSplitReceivesNothing) {
    // The text has no scheme and contains a space, so the call fails on the address itself and the
    // working proxy sees no request.
    EXPECT_FALSE(FetchUrl("GET", "no address", "", m_text, "", false));
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
    EXPECT_TRUE(Standin().Requests().empty());
}

TEST_F(FetchTest, CancelMidBodyDropsTheDataAndTheFile) {
    const std::string path = Box().File("A_7.pdf");
    Sandbox::WriteFile(path, "earlier");
    {
        // 200000 bytes in pieces of 4096, 50 ms apart, take about 2.4 seconds, so the cancel after
        // 300 ms falls well inside the body. The inner block ends the delayed action before the
        // flag is cleared for the next part.
        DelayedAction cancel(300ms, PressCancel);
        cancel.Start();
        EXPECT_FALSE(FetchFile("/test/slow?bytes=200000&chunk=4096&ms=50", path));
    }
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    EXPECT_EQ(Files(), std::vector<std::string>{"A_7.pdf"});

    // Without this the second call would be stopped before sending, and the cancel during a text
    // body would go untested.
    g_bCancelRequested = false;
    {
        DelayedAction cancel(300ms, PressCancel);
        cancel.Start();
        EXPECT_FALSE(FetchText("/test/slow?bytes=200000&chunk=4096&ms=50"));
    }
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    // How much text remains depends on timing, so the test asks only that the page is not whole.
    EXPECT_LT(m_text.size(), 200000u);
}

// Without the progress callback these would wait for the 60 s stall time-out.
TEST_F(FetchTest, CancelEndsARequestBlockedWaitingForTheServer) {
    for (const char* query : {"/test/silent", "/test/stall?after=3000"}) {
        // The first round leaves the flag set; the second would then end before it ever waited for
        // the server.
        g_bCancelRequested = false;
        const auto start = std::chrono::steady_clock::now();
        {
            DelayedAction cancel(200ms, PressCancel);
            cancel.Start();
            EXPECT_FALSE(FetchFile(query, Box().File("A_8.pdf"))) << query;
        }
        // No bytes arrive while the request is blocked, in one case before the answer begins and
        // in the other after 3000 bytes, so the cancel cannot depend on data coming in. Ten
        // seconds is far below the stall time-out and leaves room for a slow machine.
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
    // The two calls have nothing in common but the process, so the cookie must be held outside a
    // single request. This is also why the header tests drop "Cookie" before they compare.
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
    // libcurl reads the proxy for http addresses from this variable in lower case and ignores the
    // upper-case form.
    ASSERT_EQ(setenv("http_proxy", Standin().ProxyUrl().c_str(), 1), 0);
    const bool ok = FetchText("/test/echo");
    // Removed before the result is asserted, since a failed ASSERT returns at once and would leave
    // the variable set for later tests.
    unsetenv("http_proxy");
    ASSERT_TRUE(ok) << Job().m_strMessage;
    const auto requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, Url("/test/echo"));
}

} // namespace
