// The stand-in's service pages, read the way the client reads them: these
// are what every job test stands on.
#include "client/service.h"
#include "settings.h"
#include "standin/http_probe.h"
#include "support/standin.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::string kMain = std::string("http://") + ServiceHost;
const std::string kDocs = std::string("http://") + DocumentHost;

std::string SearchUrl(const std::string& code, const std::string& number) {
    return kDocs + "/Tokujitu/tjsogodbk.ipdl?N1001=" + code + "&N2001=" + number +
           "&N0000=401&N0002=0&N0507=1";
}

// How far a document's requests got, and the content answer when they got
// that far.
struct Walk {
    std::string stop; // "done", or the step and why it ended there
    ProbeAnswer content;
};

Walk WalkDocument(const HttpProbe& probe, const std::string& code, const std::string& number,
                  const std::string& docs = kDocs) {
    const ProbeAnswer search = probe.Get(docs + "/Tokujitu/tjsogodbk.ipdl?N1001=" + code +
                                         "&N2001=" + number + "&N0000=401&N0002=0&N0507=1");
    if (!CheckServicePage(search.body)) {
        return {"search: rejected", {}};
    }
    const PageValue path = FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"");
    if (!path.found) {
        return {"search: no path", {}};
    }

    const ProbeAnswer result = probe.Get(docs + path.value);
    if (!CheckServicePage(result.body)) {
        return {"result: rejected", {}};
    }
    const PageValue mid = FindPageValue(result.body, "var MID=\"(.*?)\"");
    const PageValue dk = FindPageValue(result.body, "var DK=(.*?)");
    const PageValue dl = FindPageValue(result.body, "DL\\[0\\]=\"(.*?)\"");
    const PageValue pi = FindPageValue(result.body, "PI\\[0\\]=\"(.*?)\"");
    if (!mid.found || !dk.found || dk.position >= result.body.size() || !dl.found) {
        return {"result: incomplete", {}};
    }
    if (!pi.found || pi.value.empty()) {
        return {"result: no PI", {}};
    }
    char page[16];
    std::snprintf(page, sizeof page, "%04d", std::atoi(pi.value.substr(0, 4).c_str()));

    const ProbeAnswer viewer =
        probe.Get(docs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  mid.value + "&N0002=" + result.body[dk.position] + "&N0500=" + dl.value +
                  "&N0501=" + pi.value + "&N0502=" + page);
    if (!CheckServicePage(viewer.body)) {
        return {"viewer: rejected", {}};
    }
    const PageValue link = FindPageValue(viewer.body, "\"(tjcontentdb.ipdl\\?.*?)\"");
    if (!link.found) {
        return {"viewer: no link", {}};
    }
    return {"done", probe.Get(docs + "/" + link.value)};
}

class StandinService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<StandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    void SetUp() override {
        m_probe = std::make_unique<HttpProbe>(s_standin->ProxyUrl());
        ASSERT_EQ(m_probe->Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=101").status, 200);
        s_standin->ClearRequests();
    }

    static inline std::unique_ptr<StandinServer> s_standin;
    std::unique_ptr<HttpProbe> m_probe;
};

TEST_F(StandinService, FoundNumberLeadsToItsPdf) {
    struct Case {
        const char* code;
        const char* sent; // as the client puts it into the query
        const char* number;
        std::uint64_t size;
    };
    constexpr std::array cases{
        Case{"A", "2000-123456", "2000-123456", 8192},
        Case{"U1", "H09-123456", "H09-123456", 8192},
        Case{"A", "SIZE-1025", "SIZE-1025", 1025},
        Case{"B", "SIZE-3K", "SIZE-3K", 3 * 1024},
        Case{"Z", "a%20b/c%26d%E3%81%82", "a b/c&d\xE3\x81\x82", 8192},
    };
    for (const auto& [code, sent, number, size] : cases) {
        const Walk walk = WalkDocument(*m_probe, code, sent);
        ASSERT_EQ(walk.stop, "done") << sent;
        EXPECT_EQ(walk.content.code, CURLE_OK) << sent;
        EXPECT_EQ(walk.content.status, 200) << sent;
        EXPECT_TRUE(walk.content.body == PdfBody(code, number, size)) << sent;
    }
}

TEST_F(StandinService, SpecialNumbersEndWhereTheirTableSays) {
    struct Case {
        const char* number;
        const char* stop;
    };
    constexpr std::array cases{
        Case{"X-MISSING", "search: no path"},
        Case{"X-SINGLEQUOTE", "search: no path"},
        Case{"X-MULTI", "done"},
        Case{"X-LOWER", "done"},
        Case{"X-SEARCH-ERROR", "search: rejected"},
        Case{"X-SEARCH-NOTICE", "search: rejected"},
        Case{"X-RESULT-ERROR", "result: rejected"},
        Case{"X-NO-MID", "result: incomplete"},
        Case{"X-NO-DK", "result: incomplete"},
        Case{"X-NO-DL", "result: incomplete"},
        Case{"X-NO-PI", "result: no PI"},
        Case{"X-EMPTY-PI", "result: no PI"},
        Case{"X-ALPHA-PI", "done"},
        Case{"X-PAGE3", "done"},
        Case{"X-DK12", "done"},
        Case{"X-VIEWER-ERROR", "viewer: rejected"},
        Case{"X-NO-LINK", "viewer: no link"},
    };
    for (const auto& [number, stop] : cases) {
        EXPECT_EQ(WalkDocument(*m_probe, "A", number).stop, stop) << number;
    }
}

TEST_F(StandinService, PagesCarryTheValuesTheirNumbersName) {
    auto resultPage = [this](const std::string& number) {
        const ProbeAnswer search = m_probe->Get(SearchUrl("A", number));
        return m_probe->Get(kDocs + FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"").value).body;
    };
    EXPECT_NE(resultPage("X-DK12").find("var DK=12;"), std::string::npos);
    EXPECT_NE(resultPage("X-PAGE3").find("PI[0]=\"00030000\""), std::string::npos);
    EXPECT_NE(resultPage("X-ALPHA-PI").find("PI[0]=\"ABCD0001\""), std::string::npos);
    EXPECT_NE(resultPage("X-EMPTY-PI").find("PI[0]=\"\""), std::string::npos);

    const std::string multi = m_probe->Get(SearchUrl("A", "X-MULTI")).body;
    const PageValue first = FindPageValue(multi, "\"(/NSAPITMP/.*?)\"");
    const PageValue later =
        FindPageValue(multi.substr(first.position + first.value.size()), "\"(/NSAPITMP/.*?)\"");
    ASSERT_TRUE(later.found);
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kDocs + later.value).body));

    const std::string lower = m_probe->Get(SearchUrl("A", "X-LOWER")).body;
    EXPECT_NE(lower.find("\"/nsapitmp/"), std::string::npos);
    EXPECT_EQ(lower.find("NSAPITMP"), std::string::npos);
}

TEST_F(StandinService, ContentFaultsAnswerAsTheirNumbersSay) {
    struct Case {
        const char* number;
        CURLcode code;
        long status;
        std::size_t bytes;
    };
    constexpr std::array cases{
        Case{"X-PDF-CUT", CURLE_PARTIAL_FILE, 200, 32 * 1024},
        Case{"X-PDF-RESET", CURLE_RECV_ERROR, 200, 32 * 1024},
        Case{"X-PDF-SLOW", CURLE_OK, 200, 256 * 1024},
        Case{"X-PDF-404", CURLE_OK, 404, 0},
        Case{"X-PDF-ERROR", CURLE_OK, 500, 0},
    };
    for (const auto& [number, code, status, bytes] : cases) {
        const Walk walk = WalkDocument(*m_probe, "A", number);
        ASSERT_EQ(walk.stop, "done") << number;
        EXPECT_EQ(walk.content.code, code) << number;
        EXPECT_EQ(walk.content.status, status) << number;
        if (bytes > 0) {
            // A cut or reset body is the start of the 64 KiB document.
            const std::uint64_t full = code == CURLE_OK ? bytes : 64 * 1024;
            EXPECT_TRUE(walk.content.body == PdfBody("A", number, full).substr(0, bytes)) << number;
        }
    }
    EXPECT_FALSE(CheckServicePage(WalkDocument(*m_probe, "A", "X-PDF-ERROR").content.body));
    EXPECT_TRUE(CheckServicePage(WalkDocument(*m_probe, "A", "X-PDF-404").content.body));
}

TEST_F(StandinService, RequestsOfAnotherShapeGetTheNoticePage) {
    constexpr std::array targets{
        "/Tokujitu/tjsogodbk.ipdl?N2001=1&N1001=A&N0000=401&N0002=0&N0507=1",
        "/Tokujitu/tjsogodbk.ipdl?N1001=A&N2001=1&N0000=401&N0002=0",
        "/Tokujitu/tjsogodbk.ipdl?N1001=A&N2001=1&N0000=401&N0002=0&N0507=1&N9999=1",
        "/Tokujitu/tjsogodbk.ipdl?N1001=A&N2001=1&N0000=402&N0002=0&N0507=1",
        "/Tokujitu/tjsogodbk.ipdl?N1001=Q&N2001=1&N0000=401&N0002=0&N0507=1",
        "/Tokujitu/tjsogodbk.ipdl?N1001=A&N2001=&N0000=401&N0002=0&N0507=1",
        "/NSAPITMP/WEB1/zz.html",
        "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1&N0000=501"
        "&N0001=TJ0&N0002=1&N0500=410a31&N0501=00010000&N0502=0001",
        "/tjcontentdb.ipdl?N0000=502&N0001=nothex",
    };
    for (const char* target : targets) {
        const std::string page = m_probe->Get(kDocs + target).body;
        EXPECT_NE(page.find("\"/images/r_hand.gif\""), std::string::npos) << target;
        EXPECT_FALSE(CheckServicePage(page)) << target;
    }
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=102").body));
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kMain + "/Tokujitu/tjsogodb.ipdl").body));
}

TEST_F(StandinService, ViewerRequestMustCarryTheResultPageValues) {
    // The viewer address of a found document, one value changed at a time.
    const ProbeAnswer search = m_probe->Get(SearchUrl("A", "X-DK12"));
    const std::string result =
        m_probe->Get(kDocs + FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"").value).body;
    const std::string mid = FindPageValue(result, "var MID=\"(.*?)\"").value;
    const std::string dl = FindPageValue(result, "DL\\[0\\]=\"(.*?)\"").value;
    auto viewer = [&](const std::string& mid, const std::string& dk, const std::string& pi,
                      const std::string& page) {
        return m_probe
            ->Get(kDocs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  mid + "&N0002=" + dk + "&N0500=" + dl + "&N0501=" + pi + "&N0502=" + page)
            .body;
    };
    EXPECT_TRUE(CheckServicePage(viewer(mid, "1", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid, "12", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid + "X", "1", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid, "1", "00010001", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid, "1", "00010000", "1")));
}

TEST_F(StandinService, SearchNeedsTheEntryPagesCookie) {
    const HttpProbe stranger(s_standin->ProxyUrl());
    EXPECT_FALSE(CheckServicePage(stranger.Get(SearchUrl("A", "2000-1")).body));
    EXPECT_EQ(WalkDocument(stranger, "A", "2000-1").stop, "search: rejected");
    EXPECT_EQ(WalkDocument(*m_probe, "A", "2000-1").stop, "done");
}

TEST_F(StandinService, LogRecordsTargetCookieAndAgentOfEachRequest) {
    ASSERT_EQ(WalkDocument(*m_probe, "A", "2000-1").stop, "done");
    const std::vector<RequestRecord> requests = s_standin->Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, SearchUrl("A", "2000-1"));
    for (const RequestRecord& request : requests) {
        EXPECT_EQ(request.target.rfind(kDocs + "/", 0), 0u) << request.target;
        EXPECT_EQ(request.cookie.rfind("IPDLSESSION=", 0), 0u) << request.cookie;
        EXPECT_EQ(request.userAgent, "standin-probe");
    }
    EXPECT_EQ(requests[3].target.rfind(kDocs + "/tjcontentdb.ipdl?N0000=502&N0001=", 0), 0u);

    s_standin->ClearRequests();
    EXPECT_TRUE(s_standin->Requests().empty());
    m_probe->Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=101");
    ASSERT_EQ(s_standin->Requests().size(), 1u);
}

TEST(StandinHosts, SessionReachesADocumentServerOfOtherConfiguredNames) {
    const StandinServer standin(
        {"--service-host", "web.patents.example", "--document-host", "docs.patents.example"});
    const HttpProbe probe(standin.ProxyUrl());
    probe.Get("http://web.patents.example/Tokujitu/tjsogodb.ipdl?N0000=101");
    EXPECT_EQ(WalkDocument(probe, "A", "2000-1", "http://docs.patents.example").stop, "done");
    // The document server is not the main web server.
    EXPECT_EQ(probe.Get("http://docs.patents.example/Tokujitu/tjsogodb.ipdl?N0000=101").status,
              404);
}

} // namespace
