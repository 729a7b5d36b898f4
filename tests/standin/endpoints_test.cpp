// The /test/ endpoints that the HTTP fetcher's tests build on.
#include "settings.h"
#include "standin/http_probe.h"
#include "support/standin.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Write callback for libcurl, which hands over the body in pieces. Returning any count other than
// size * count would make the transfer fail with a write error.
size_t AppendBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The body of url with every encoding libcurl knows undone.
std::string Decoded(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // "*" turns off proxies for every host, including one set in the environment, so the request
    // goes straight to the server.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    EXPECT_EQ(code, CURLE_OK) << url;
    return body;
}

// One server is started for the whole suite and shared by its tests, while each test gets a fresh
// probe and so starts without the state of an earlier one.
class StandinEndpoints : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<StandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    ProbeAnswer Get(const std::string& pathAndQuery) const {
        return m_probe.Get(s_standin->TestUrl(pathAndQuery));
    }

    static inline std::unique_ptr<StandinServer> s_standin;
    // Reads s_standin while the fixture is constructed. That works because the test framework runs
    // SetUpTestSuite before it constructs the first fixture.
    HttpProbe m_probe{s_standin->ProxyUrl()};
};

TEST_F(StandinEndpoints, PageHasExactlyTheBytesAsked) {
    for (const std::size_t bytes : {0u, 1u, 1024u, 1025u, 3000000u}) {
        const ProbeAnswer answer = Get("/test/page?bytes=" + std::to_string(bytes));
        EXPECT_EQ(answer.code, CURLE_OK) << bytes;
        EXPECT_EQ(answer.status, 200) << bytes;
        // Compared with EXPECT_TRUE so that a mismatch does not print bodies of up to three
        // million bytes.
        EXPECT_TRUE(answer.body == StandinTestText(bytes)) << bytes;
    }
}

TEST_F(StandinEndpoints, StatusAnswersThatCodeWithText) {
    for (const long status : {200L, 404L, 500L, 503L}) {
        const ProbeAnswer answer =
            Get("/test/status?code=" + std::to_string(status) + "&bytes=100");
        EXPECT_EQ(answer.status, status);
        EXPECT_EQ(answer.body, StandinTestText(100));
    }
}

TEST_F(StandinEndpoints, CutAndResetDeliverTheFirstBytesThenFail) {
    struct Case {
        const char* target;
        CURLcode code;
        std::size_t bytes;
    };
    // Both endpoints announce 100000 bytes and stop early. A cut ends the connection in an orderly
    // way, which libcurl reports as a partial file; a reset is a receive error. What came before
    // must still be delivered, and it equals the test text of that shorter length, since a shorter
    // text is the beginning of a longer one.
    constexpr std::array cases{
        Case{"/test/cut?bytes=100000&after=5000", CURLE_PARTIAL_FILE, 5000},
        Case{"/test/cut?bytes=100000&after=0", CURLE_PARTIAL_FILE, 0},
        Case{"/test/reset?bytes=100000&after=70000", CURLE_RECV_ERROR, 70000},
    };
    for (const auto& [target, code, bytes] : cases) {
        const ProbeAnswer answer = Get(target);
        EXPECT_EQ(answer.code, code) << target;
        EXPECT_TRUE(answer.body == StandinTestText(bytes)) << target << " " << answer.body.size();
    }
}

TEST_F(StandinEndpoints, PdfIsAWholeDocumentOfTheSizeAsked) {
    const ProbeAnswer answer = Get("/test/pdf?bytes=5000");
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.HasHeader("Content-Type: application/pdf"));
    EXPECT_TRUE(answer.HasHeader("Content-Length: 5000"));
    EXPECT_TRUE(answer.body == StandinTestPdf(5000));
    EXPECT_EQ(answer.body.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(answer.body.substr(answer.body.size() - 6), "%%EOF\n");
    // A size of 63 is refused outright rather than answered with a document of another size.
    EXPECT_EQ(Get("/test/pdf?bytes=63").status, 400);
}

TEST_F(StandinEndpoints, BodyOptionsLieAboutTheBody) {
    const ProbeAnswer untyped = Get("/test/pdf?bytes=100&type=");
    EXPECT_FALSE(untyped.HasHeaderNamed("Content-Type"));
    EXPECT_TRUE(Get("/test/page?bytes=100&type=application/pdf")
                    .HasHeader("Content-Type: application/pdf"));

    // Two contradicting lengths in one answer. Only the headers are checked, not how the client
    // copes with them.
    const ProbeAnswer lengths = Get("/test/pdf?bytes=1000&lengths=500,1000");
    EXPECT_TRUE(lengths.HasHeader("Content-Length: 500"));
    EXPECT_TRUE(lengths.HasHeader("Content-Length: 1000"));
    // With no length announced, the end of the connection is the end of the body, so 400 of 1000
    // bytes count as success, unlike in the cut case above. The expected bytes are the start of
    // the 1000-byte document, because a 400-byte test document would have its own end mark.
    const ProbeAnswer unannounced = Get("/test/pdf?bytes=1000&unannounced=1&after=400");
    EXPECT_FALSE(unannounced.HasHeaderNamed("Content-Length"));
    EXPECT_EQ(unannounced.code, CURLE_OK);
    EXPECT_TRUE(unannounced.body == StandinTestPdf(1000).substr(0, 400));

    for (const char* how : {"content", "transfer"}) {
        // The probe leaves the body encoded, so it must begin with the gzip signature and show no
        // PDF header. Decoded then fetches the same address to prove that the compressed data is
        // intact.
        const ProbeAnswer gzip = Get(std::string("/test/pdf?bytes=3000&gzip=") + how);
        EXPECT_TRUE(gzip.HasHeader(std::string(how) == "content" ? "Content-Encoding: gzip"
                                                                 : "Transfer-Encoding: gzip"))
            << how;
        EXPECT_EQ(gzip.body.rfind("\x1f\x8b\x08", 0), 0u) << how;
        EXPECT_EQ(gzip.body.find("%PDF-"), std::string::npos) << how;
        // A decoder gets the document back.
        EXPECT_TRUE(Decoded(s_standin->TestUrl(std::string("/test/pdf?bytes=3000&gzip=") + how)) ==
                    StandinTestPdf(3000))
            << how;
    }
    EXPECT_EQ(Get("/test/pdf?bytes=100&gzip=deflate").status, 400);
}

TEST_F(StandinEndpoints, EchoShowsTheRequestAsReceived) {
    const std::string url = std::string("http://") + DocumentHost + "/test/echo?a=1";
    const std::string body = m_probe.Get(url).body;
    // The request line holds the full address, the form a client uses towards a proxy. The
    // newlines around the header patterns below make them match complete lines.
    EXPECT_EQ(body.rfind("GET " + url + " HTTP/1.1\n", 0), 0u) << body;
    EXPECT_NE(body.find("\nUser-Agent: standin-probe\n"), std::string::npos) << body;
    EXPECT_NE(body.find(std::string("\nHost: ") + DocumentHost + "\n"), std::string::npos) << body;
}

TEST_F(StandinEndpoints, SetCookieComesBackOnTheNextRequest) {
    // Both requests must go through the same probe, which keeps the cookie from the first answer
    // and sends it with the second.
    Get("/test/set-cookie?v=tasty");
    EXPECT_NE(Get("/test/echo").body.find("\nCookie: probe=tasty\n"), std::string::npos);
}

TEST_F(StandinEndpoints, MarkerPagesAndUnknownEndpoints) {
    EXPECT_NE(Get("/test/error").body.find("<TITLE>500 Server Error</TITLE>"), std::string::npos);
    EXPECT_NE(Get("/test/notice").body.find("\"/images/r_hand.gif\""), std::string::npos);
    // The error page arrives with status 200, so a client can recognise it only by its text.
    EXPECT_EQ(Get("/test/error").status, 200);
    EXPECT_EQ(Get("/test/no-such-thing").status, 404);
    EXPECT_EQ(Get("/test/page?bytes=lots").status, 400);
}

} // namespace
