// The stand-in's service pages, read the way the client reads them: these
// are what every job test stands on.
#include "client/service_pages.h"
#include "settings.h"
#include "standin/http_probe.h"
#include "support/standin.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace {

// The entry page that opens a session is on the main host; search, result, viewer and content
// requests all go to the document host.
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
    // Equal to content when stop is "done"; otherwise content stays empty and this is the only
    // answer to look at.
    ProbeAnswer last; // the answer of the step where it ended
};

// contentLimit: how much of the content's body to read at most.
Walk WalkDocument(const HttpProbe& probe, const std::string& code, const std::string& number,
                  const std::string& docs = kDocs,
                  std::size_t contentLimit = std::numeric_limits<std::size_t>::max()) {
    // Four requests in a row: search, result, viewer, content. Each address is built from values
    // cut out of the page before, so the walk ends at the first page that is rejected or lacks a
    // value, and stop names that step. The probe must already hold the session cookie from the
    // entry page, or the walk ends here with "search: rejected".
    const ProbeAnswer search = probe.Get(docs + "/Tokujitu/tjsogodbk.ipdl?N1001=" + code +
                                         "&N2001=" + number + "&N0000=401&N0002=0&N0507=1");
    if (!CheckServicePage(search.body)) {
        return {"search: rejected", {}, search};
    }
    const PageValue path = FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"");
    if (!path.found) {
        return {"search: no path", {}, search};
    }

    const ProbeAnswer result = probe.Get(docs + path.value);
    if (!CheckServicePage(result.body)) {
        return {"result: rejected", {}, result};
    }
    const PageValue mid = FindPageValue(result.body, "var MID=\"(.*?)\"");
    // The lazy group at the end of the pattern matches no characters, so dk.value says nothing and
    // only dk.position is used: it is the index of the character right after "var DK=". For "var
    // DK=12;" the viewer request therefore carries "1".
    const PageValue dk = FindPageValue(result.body, "var DK=(.*?)");
    const PageValue dl = FindPageValue(result.body, "DL\\[0\\]=\"(.*?)\"");
    const PageValue pi = FindPageValue(result.body, "PI\\[0\\]=\"(.*?)\"");
    // The position test covers a page that ends right after "var DK=", where indexing the body
    // below would read past its last character.
    if (!mid.found || !dk.found || dk.position >= result.body.size() || !dl.found) {
        return {"result: incomplete", {}, result};
    }
    // A missing and an empty PI end alike, but only after the other three values were found, so a
    // page lacking several of them counts as incomplete.
    if (!pi.found || pi.value.empty()) {
        return {"result: no PI", {}, result};
    }
    char page[16];
    // The page number is the first four characters of PI, padded back to four digits: "00030000"
    // gives "0003". atoi yields 0 for letters, so "ABCD0001" gives "0000" and the walk goes on.
    std::snprintf(page, sizeof page, "%04d", std::atoi(pi.value.substr(0, 4).c_str()));

    const ProbeAnswer viewer =
        probe.Get(docs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  mid.value + "&N0002=" + result.body[dk.position] + "&N0500=" + dl.value +
                  "&N0501=" + pi.value + "&N0502=" + page);
    if (!CheckServicePage(viewer.body)) {
        return {"viewer: rejected", {}, viewer};
    }
    // The link in the page has no leading slash, which is why one is put between host and link in
    // the next request.
    const PageValue link = FindPageValue(viewer.body, "\"(tjcontentdb.ipdl\\?.*?)\"");
    if (!link.found) {
        return {"viewer: no link", {}, viewer};
    }
    // The content answer is not judged here. An error status, a broken transfer or a notice page
    // still counts as "done", and the tests look at code, status and body themselves.
    ProbeAnswer content = probe.Get(docs + "/" + link.value, contentLimit);
    return {"done", content, content};
}

class StandinService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<StandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    void SetUp() override {
        m_probe = std::make_unique<HttpProbe>(s_standin->ProxyUrl());
        // The entry page hands out the session cookie that the later pages ask for. A failed
        // assertion here keeps the test body from running without a session.
        ASSERT_EQ(m_probe->Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=101").status, 200);
        // Drops the entry request just made, so that a test counts only its own requests.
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
    // A SIZE- number sets the length of its document: SIZE-1025 gives 1025 bytes, SIZE-3K gives
    // 3072. The last row sends its number percent-encoded and expects the decoded bytes in the
    // PDF, with %E3%81%82 arriving as the three bytes of one UTF-8 character.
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
    // Rows with "done" have an oddity that must not stop the walk. X-LOWER gets through only
    // because FindPageValue ignores case: its page has the path in lower case while the pattern
    // asks for /NSAPITMP/. X-MULTI gets through because the first of its paths is the one taken.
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
    // Fetches the raw result page without the checks of WalkDocument, because some of these pages
    // would end a walk before their text could be looked at.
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
    // Searches on from behind the first path, so this finds the second one on the page.
    const PageValue later =
        FindPageValue(multi.substr(first.position + first.value.size()), "\"(/NSAPITMP/.*?)\"");
    ASSERT_TRUE(later.found);
    // The second path leads to a rejected page. A client that took any but the first match would
    // thus fail visibly instead of getting the same document.
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kDocs + later.value).body));

    const std::string lower = m_probe->Get(SearchUrl("A", "X-LOWER")).body;
    EXPECT_NE(lower.find("\"/nsapitmp/"), std::string::npos);
    // With no upper-case spelling left on the page, a match can come only from ignoring case.
    EXPECT_EQ(lower.find("NSAPITMP"), std::string::npos);
}

TEST_F(StandinService, ContentFaultsAnswerAsTheirNumbersSay) {
    struct Case {
        const char* number;
        CURLcode code;
        long status;
        std::size_t bytes;
    };
    // Both broken transfers keep status 200, since the status line was sent before the fault; only
    // the curl code tells them from a good answer. A byte count of 0 marks rows whose body is not
    // a PDF and is not compared.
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
    // The body of the 500 answer is rejected as a service page but that of the 404 is not, so a
    // client has to look at the status as well as the text.
    EXPECT_FALSE(CheckServicePage(WalkDocument(*m_probe, "A", "X-PDF-ERROR").content.body));
    EXPECT_TRUE(CheckServicePage(WalkDocument(*m_probe, "A", "X-PDF-404").content.body));
}

// The answers that stand where the document should: each must be the fault
// its number names, or the job tests built on it prove nothing.
TEST_F(StandinService, HostileContentAnswersAsTheirNumbersSay) {
    struct Case {
        const char* number;
        const char* header; // a header line the answer has, or a name + ":" it lacks
        bool lacks;         // the header is absent
        const char* begins; // the body's first bytes
        bool servicePage;   // the body is the service's notice page
    };
    // Where lacks is false, header is a whole line to be found; where it is true, it is a bare
    // name that no header line may have. The rows with servicePage false pass the notice check, so
    // that check alone would take them for a document.
    constexpr std::array cases{
        Case{"X-PDF-NOTICE-AS-PDF", "Content-Type: application/pdf", false, "<HTML>", true},
        Case{"X-PDF-NOTICE-AS-TEXT", "Content-Type: text/plain", false, "<HTML>", true},
        Case{"X-PDF-NOTICE-UNTYPED", "Content-Type", true, "<HTML>", true},
        Case{"X-PDF-PORTAL", "Content-Type: text/html", false, "<!DOCTYPE html>", false},
        Case{"X-PDF-TEXT", "Content-Type: text/plain", false, "The document server", false},
        Case{"X-PDF-GIF", "Content-Type: image/gif", false, "GIF89a", false},
        Case{"X-PDF-GZIP", "Content-Encoding: gzip", false, "\x1f\x8b\x08", false},
        Case{"X-PDF-GZIP-TRANSFER", "Transfer-Encoding: gzip", false, "\x1f\x8b\x08", false},
    };
    for (const auto& [number, header, lacks, begins, servicePage] : cases) {
        const Walk walk = WalkDocument(*m_probe, "A", number);
        ASSERT_EQ(walk.stop, "done") << number;
        EXPECT_EQ(walk.content.status, 200) << number;
        if (lacks) {
            EXPECT_FALSE(walk.content.HasHeaderNamed(header)) << number << ": " << header;
        } else {
            EXPECT_TRUE(walk.content.HasHeader(header)) << number << ": " << header;
        }
        // The three bytes of the gzip rows are the gzip signature and its deflate method, which
        // shows that the probe hands over the body still compressed.
        EXPECT_EQ(walk.content.body.rfind(begins, 0), 0u) << number;
        // Searched for in the whole body, not only at its start, so a client that looks for the
        // PDF signature further in finds none either.
        EXPECT_EQ(walk.content.body.find("%PDF-"), std::string::npos) << number;
        // CheckServicePage is true for a page that is not a notice, hence the negation.
        EXPECT_EQ(CheckServicePage(walk.content.body), !servicePage) << number;
    }
}

TEST_F(StandinService, PdfFaultsOfLengthAndPaceAnswerAsTheirNumbersSay) {
    const std::string full = PdfBody("A", "X-PDF-CUT-UNANNOUNCED", 64 * 1024);
    const Walk cut = WalkDocument(*m_probe, "A", "X-PDF-CUT-UNANNOUNCED");
    ASSERT_EQ(cut.stop, "done");
    // Without a Content-Length libcurl cannot tell a cut from the regular end and reports success
    // for half the document. X-PDF-CUT stops at the same 32 KiB but announces more, and so ends in
    // CURLE_PARTIAL_FILE.
    EXPECT_EQ(cut.content.code, CURLE_OK) << "the close alone ends it";
    EXPECT_FALSE(cut.content.HasHeaderNamed("Content-Length"));
    EXPECT_TRUE(cut.content.body == full.substr(0, 32 * 1024));

    const Walk two = WalkDocument(*m_probe, "A", "X-PDF-TWO-LENGTHS");
    ASSERT_EQ(two.stop, "done");
    // The two lengths are half and all of the 64 KiB document, so which line a client believes
    // decides how much of it is kept.
    EXPECT_TRUE(two.content.HasHeader("Content-Length: 32768"));
    EXPECT_TRUE(two.content.HasHeader("Content-Length: 65536"));
    // libcurl takes the last line: the whole document, as if nothing were wrong.
    EXPECT_EQ(two.content.code, CURLE_OK);
    EXPECT_TRUE(two.content.body == PdfBody("A", "X-PDF-TWO-LENGTHS", 64 * 1024));

    // The first megabyte of a document that never ends.
    const Walk endless = WalkDocument(*m_probe, "A", "X-PDF-ENDLESS", kDocs, 1024 * 1024);
    ASSERT_EQ(endless.stop, "done");
    EXPECT_FALSE(endless.content.HasHeaderNamed("Content-Length"));
    EXPECT_EQ(endless.content.body.rfind("%PDF-1.4\n% quillmere-standin A X-PDF-ENDLESS\n", 0), 0u);
    EXPECT_EQ(endless.content.body.size(), 1024u * 1024);
    EXPECT_EQ(endless.content.body.find("%%EOF"), std::string::npos);
}

TEST_F(StandinService, DripsAreSlow) {
    // The document one byte a second: the second byte comes a second on.
    auto start = std::chrono::steady_clock::now();
    const Walk pdf = WalkDocument(*m_probe, "A", "X-PDF-DRIP", kDocs, 2);
    ASSERT_EQ(pdf.stop, "done");
    EXPECT_EQ(pdf.content.body, "%P");
    // The two bytes have one pause of a second between them, and 900 ms leaves room for timer
    // slack. The start was taken before the search, so the time of the other requests is included,
    // which can only lengthen the measured time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));

    // The result page 32 bytes every 100 ms: ten pieces, nine pauses.
    const ProbeAnswer search = m_probe->Get(SearchUrl("A", "X-RESULT-DRIP"));
    const std::string path = FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"").value;
    // Restarted after the search, so that only the result page is timed.
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_probe->Get(kDocs + path, 320).body.size(), 320u);
    // Nine pauses of 100 ms make 900 ms; the bound is 50 ms lower to allow for timing slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(850));
}

// What the request must carry for the odd numbers to be served: the value as
// the page wrote it, percent-encoded where it is not a plain URL character.
TEST_F(StandinService, OddValuesAreServedOnlyWhenTheyArriveIntact) {
    // Each piece breaks a different careless encoding: '#' would start a fragment, '&' a new
    // parameter, '+' can be read as a space, and "%zz" is a percent sign that begins no valid
    // escape. The tab, the angle brackets and the two bytes of a UTF-8 letter may not stand in a
    // URL as they are.
    const std::string odd = "a b#c&d+e%zz\t<\xC3\xA9>";
    const std::string encoded = "a%20b%23c%26d%2Be%25zz%09%3C%C3%A9%3E";

    const ProbeAnswer search = m_probe->Get(SearchUrl("A", "X-PATH-ODD"));
    const PageValue path = FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"");
    ASSERT_TRUE(path.found);
    const std::size_t mark = path.value.find('?');
    // The page writes the value raw, without any encoding, so encoding it is left to the client.
    ASSERT_EQ(path.value.substr(mark), "?ref=" + odd);
    const std::string resultPath = path.value.substr(0, mark);
    // The '&' stays plain here, unlike in encoded: this text is already a query in the page's own
    // path, where '&' is a regular character. The MID below becomes the value of one parameter,
    // and there it must be %26.
    const std::string queryKept = "?ref=a%20b%23c&d%2Be%25zz%09%3C%C3%A9%3E";
    EXPECT_NE(m_probe->Get(kDocs + resultPath + queryKept).body.find("var MID="),
              std::string::npos);
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kDocs + resultPath).body));
    // "a" is what remains when the path is cut at its first space.
    EXPECT_FALSE(CheckServicePage(m_probe->Get(kDocs + resultPath + "?ref=a").body));

    const ProbeAnswer oddSearch = m_probe->Get(SearchUrl("A", "X-MID-ODD"));
    const std::string result =
        m_probe->Get(kDocs + FindPageValue(oddSearch.body, "\"(/NSAPITMP/.*?)\"").value).body;
    const PageValue mid = FindPageValue(result, "var MID=\"(.*?)\"");
    // The odd text ends the MID. What comes before it is kept as midStart, so that the requests
    // below differ only in how the odd part is sent.
    ASSERT_EQ(mid.value.substr(mid.value.size() - odd.size()), odd);
    const std::string midStart = mid.value.substr(0, mid.value.size() - odd.size());
    const std::string dl = FindPageValue(result, "DL\\[0\\]=\"(.*?)\"").value;
    const std::string dk(1, result[FindPageValue(result, "var DK=(.*?)").position]);
    auto viewer = [&](const std::string& sentMid) {
        return m_probe
            ->Get(kDocs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  sentMid + "&N0002=" + dk + "&N0500=" + dl + "&N0501=00010000&N0502=0001")
            .body;
    };
    EXPECT_TRUE(CheckServicePage(viewer(midStart + encoded)));
    // What the server would get from a raw '#': the rest of the address becomes a fragment.
    EXPECT_FALSE(CheckServicePage(viewer(midStart + "a%20b")));
    // A raw '&' ends the parameter after "a b#c" and turns the rest into one the viewer does not
    // know.
    EXPECT_FALSE(CheckServicePage(viewer(midStart + "a%20b%23c&d%2Be%25zz%09%3C%C3%A9%3E")));
}

// X-PLUS's values come back only as the pages wrote them: a '+' encoded is
// another value to a server, and so is an escape encoded once more.
TEST_F(StandinService, PlusValuesAreServedOnlyAsWritten) {
    const Walk walk = WalkDocument(*m_probe, "A", "X-PLUS");
    ASSERT_EQ(walk.stop, "done");
    EXPECT_TRUE(walk.content.body == PdfBody("A", "X-PLUS", 8192));

    const ProbeAnswer search = m_probe->Get(SearchUrl("A", "X-PLUS"));
    const std::string result =
        m_probe->Get(kDocs + FindPageValue(search.body, "\"(/NSAPITMP/.*?)\"").value).body;
    const std::string mid = FindPageValue(result, "var MID=\"(.*?)\"").value;
    ASSERT_EQ(mid.substr(mid.size() - 6), "1+2%41");
    const std::string midStart = mid.substr(0, mid.size() - 6);
    const std::string dl = FindPageValue(result, "DL\\[0\\]=\"(.*?)\"").value;
    const std::string dk(1, result[FindPageValue(result, "var DK=(.*?)").position]);
    auto viewer = [&](const std::string& sentMid) {
        return m_probe
            ->Get(kDocs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  sentMid + "&N0002=" + dk + "&N0500=" + dl + "&N0501=00010000&N0502=0001")
            .body;
    };
    const std::string page = viewer(mid);
    EXPECT_TRUE(CheckServicePage(page));
    EXPECT_FALSE(CheckServicePage(viewer(midStart + "1%2B2%41")));
    EXPECT_FALSE(CheckServicePage(viewer(midStart + "1+2%2541")));
    EXPECT_FALSE(CheckServicePage(viewer(midStart + "1+2A")));

    const std::string link = FindPageValue(page, "\"(tjcontentdb.ipdl\\?.*?)\"").value;
    ASSERT_EQ(link.substr(link.size() - 10), "&N0202=1+2");
    const std::string linkStart = link.substr(0, link.size() - 10);
    EXPECT_TRUE(m_probe->Get(kDocs + "/" + link).body == PdfBody("A", "X-PLUS", 8192));
    for (const std::string& other : {linkStart + "&N0202=1%2B2", linkStart + "&N0202=1%202",
                                     linkStart, linkStart + "&N0202=1+3"}) {
        EXPECT_FALSE(CheckServicePage(m_probe->Get(kDocs + "/" + other).body)) << other;
    }
}

TEST(StandinAway, EachRequestCanSendTheClientToAnotherScheme) {
    const StandinServer standin({"--entry-page", "away", "--away-base", "ftp://127.0.0.1:21"});
    const HttpProbe probe(standin.ProxyUrl());
    const ProbeAnswer entry = probe.Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=101");
    // The probe reports the redirect instead of following it, which is what lets the tests read
    // the Location line.
    EXPECT_EQ(entry.status, 302);
    EXPECT_TRUE(entry.HasHeader("Location: ftp://127.0.0.1:21/entry.html"));

    // The away numbers, with a session from a stand-in that lets one open.
    const StandinServer files({"--away-base", "file:///nowhere"});
    const HttpProbe session(files.ProxyUrl());
    ASSERT_EQ(session.Get(kMain + "/Tokujitu/tjsogodb.ipdl?N0000=101").status, 200);
    EXPECT_TRUE(session.Get(SearchUrl("A", "X-SEARCH-AWAY"))
                    .HasHeader("Location: file:///nowhere/search.html"));
    const struct {
        const char* number;
        const char* stop;
        const char* location;
    } later[] = {
        {"X-RESULT-AWAY", "result: incomplete", "Location: file:///nowhere/result.html"},
        {"X-VIEWER-AWAY", "viewer: no link", "Location: file:///nowhere/viewer.html"},
        {"X-PDF-AWAY", "done", "Location: file:///nowhere/document.pdf"},
    };
    for (const auto& [number, stop, location] : later) {
        const Walk walk = WalkDocument(session, "A", number);
        EXPECT_EQ(walk.stop, stop) << number;
        EXPECT_EQ(walk.last.status, 302) << number;
        EXPECT_TRUE(walk.last.HasHeader(location)) << number;
    }
}

TEST_F(StandinService, RequestsOfAnotherShapeGetTheNoticePage) {
    // In order: parameters swapped, one missing, one too many, a wrong constant, an unknown code,
    // an empty number, a result path that was not handed out, a made-up MID, and a content key
    // that is not hexadecimal. The session is valid throughout, so the shape alone is the cause.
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
        // This image belongs to the notice page; finding it shows that the answer is that page and
        // not some other error text.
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
    // The parameter mid hides the outer one, so a call can send a changed value; dl is captured
    // and stays as the page gave it.
    auto viewer = [&](const std::string& mid, const std::string& dk, const std::string& pi,
                      const std::string& page) {
        return m_probe
            ->Get(kDocs +
                  "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                  "&N0000=501&N0001=" +
                  mid + "&N0002=" + dk + "&N0500=" + dl + "&N0501=" + pi + "&N0502=" + page)
            .body;
    };
    // The unchanged values must pass first, or the rejections below would prove nothing about the
    // one value each of them changes.
    EXPECT_TRUE(CheckServicePage(viewer(mid, "1", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid, "12", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid + "X", "1", "00010000", "0001")));
    EXPECT_FALSE(CheckServicePage(viewer(mid, "1", "00010001", "0001")));
    // The page number needs its four digits: "1" is refused where "0001" is accepted.
    EXPECT_FALSE(CheckServicePage(viewer(mid, "1", "00010000", "1")));
}

TEST_F(StandinService, SearchNeedsTheEntryPagesCookie) {
    // A second probe has no cookie, since it did not visit the entry page.
    const HttpProbe stranger(s_standin->ProxyUrl());
    EXPECT_FALSE(CheckServicePage(stranger.Get(SearchUrl("A", "2000-1")).body));
    EXPECT_EQ(WalkDocument(stranger, "A", "2000-1").stop, "search: rejected");
    // The same number works with the fixture's session, so the missing cookie is the only
    // difference.
    EXPECT_EQ(WalkDocument(*m_probe, "A", "2000-1").stop, "done");
}

TEST_F(StandinService, LogRecordsTargetCookieAndAgentOfEachRequest) {
    ASSERT_EQ(WalkDocument(*m_probe, "A", "2000-1").stop, "done");
    const std::vector<RequestRecord> requests = s_standin->Requests();
    // Search, result, viewer and content, one request each; SetUp has already removed the entry
    // request from the log.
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
    // The count starts again at one, so clearing discards the old records for good and does not
    // stop the recording.
    ASSERT_EQ(s_standin->Requests().size(), 1u);
}

TEST(StandinHosts, SessionReachesADocumentServerOfOtherConfiguredNames) {
    const StandinServer standin(
        {"--service-host", "web.patents.example", "--document-host", "docs.patents.example"});
    const HttpProbe probe(standin.ProxyUrl());
    // The cookie comes from the web host but is needed on the document host, so the walk below
    // succeeds only if it is sent to both.
    probe.Get("http://web.patents.example/Tokujitu/tjsogodb.ipdl?N0000=101");
    EXPECT_EQ(WalkDocument(probe, "A", "2000-1", "http://docs.patents.example").stop, "done");
    // The document server is not the main web server.
    EXPECT_EQ(probe.Get("http://docs.patents.example/Tokujitu/tjsogodb.ipdl?N0000=101").status,
              404);
}

} // namespace
