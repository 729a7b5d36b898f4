#include "client/download.h"
#include "client/fetch.h"
#include "client/search.h"
#include "client/service_session.h"
#include "engine/job/job.h"
#include "settings.h"
#include "support/job_fixture.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kDocumentServer = std::string("http://") + DocumentHost;
// Stops before the value of N0001, so it is compared as a prefix only.
const std::string kViewerStart = kDocumentServer +
                                 "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&"
                                 "N0703=1&N0000=501&N0001=";

// A number searched and downloaded the way the worker does it, after a
// session has been opened.
class DocumentTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        ASSERT_TRUE(OpenServiceSession()) << Job().m_strMessage;
        // Drops the entry request from the record, so that index 0 is the search in every test of
        // this fixture.
        Standin().ClearRequests();
    }

    // False may mean that the search failed or that the download did; the message and the number
    // of requests tell them apart. The message is cleared first because loops run many numbers
    // through one Job, and the text of an earlier row could pass for this one's.
    bool Download(const std::string& number) {
        Job().m_strNumber = number;
        Job().m_strMessage.clear();
        const std::string resultUrl = SearchDocument();
        if (resultUrl.empty()) {
            return false;
        }
        // From here on the record holds only the window calls of the download itself.
        Window().Clear();
        return DownloadDocument(resultUrl);
    }

    std::vector<std::string> Targets() {
        std::vector<std::string> targets;
        for (const RequestRecord& request : Standin().Requests()) {
            targets.push_back(request.target);
        }
        return targets;
    }
};

TEST_F(DocumentTest, SearchAddressAndResultPage) {
    Job().m_strNumber = "H09-123456";
    const std::string resultUrl = SearchDocument();
    // rfind from position 0 can match only at the start, which makes it a prefix test. An empty
    // address gives npos and fails here with the job's message.
    ASSERT_EQ(resultUrl.rfind(kDocumentServer + "/NSAPITMP/", 0), 0u) << Job().m_strMessage;
    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0], kDocumentServer + "/Tokujitu/tjsogodbk.ipdl?"
                                            "N1001=A&N2001=H09-123456&N0000=401&N0002=0&N0507=1");
    EXPECT_TRUE(Job().m_strMessage.empty());
}

TEST_F(DocumentTest, SearchTakesTheFirstPathAndKeepsItsLetterCase) {
    Job().m_strNumber = "X-MULTI";
    const std::string first = SearchDocument();
    ASSERT_FALSE(first.empty()) << Job().m_strMessage;
    EXPECT_TRUE(DownloadDocument(first)) << Job().m_strMessage;

    Job().m_strNumber = "X-LOWER";
    const std::string lower = SearchDocument();
    EXPECT_EQ(lower.rfind(kDocumentServer + "/nsapitmp/", 0), 0u) << lower;
}

// An unknown number is named in its message; a server error names none and begins with a space.
TEST_F(DocumentTest, SearchFailures) {
    const std::pair<std::string, std::string> cases[] = {
        {"X-MISSING", "X-MISSING Failed to download, the patent doesn't exist."},
        {"X-SINGLEQUOTE", "X-SINGLEQUOTE Failed to download, the patent doesn't exist."},
        {"X-SEARCH-ERROR", " Server Error, please try later."},
        {"X-SEARCH-NOTICE", " Server Error, please try later."},
    };
    for (const auto& [number, message] : cases) {
        Job().m_strNumber = number;
        EXPECT_EQ(SearchDocument(), "") << number;
        EXPECT_EQ(Job().m_strMessage, message) << number;
    }
}

// Sent as typed, "1&N0000=999" would add a second N0000 beside the 401, and everything after the #
// of "7#8" would be a fragment that never reaches the server. The last row is UTF-8: each of its
// six bytes becomes one escape.
TEST_F(DocumentTest, NumbersThatWouldChangeTheRequestAreEncoded) {
    const std::pair<std::string, std::string> cases[] = {
        {"2000 123456", "2000%20123456"},
        {"1&N0000=999", "1%26N0000=999"},
        {"7#8", "7%238"},
        {"\xe7\x89\xb9\xe8\xa8\xb1", "%E7%89%B9%E8%A8%B1"},
    };
    for (const auto& [number, sent] : cases) {
        Standin().ClearRequests();
        EXPECT_TRUE(Download(number)) << number << Job().m_strMessage;
        const auto targets = Targets();
        ASSERT_FALSE(targets.empty());
        EXPECT_EQ(targets[0], kDocumentServer + "/Tokujitu/tjsogodbk.ipdl?N1001=A&N2001=" + sent +
                                  "&N0000=401&N0002=0&N0507=1");
        // The file name and the PDF carry the number as typed, so the escapes exist only in the
        // request.
        EXPECT_EQ(Sandbox::ReadFile(Box().File("A_" + number + ".pdf")), PdfBody("A", number, 8192))
            << number;
    }
}

TEST_F(DocumentTest, FoundDocumentIsSavedWithEveryProgressStep) {
    Job().m_strKindCode = "N1";
    ASSERT_TRUE(Download("2000-123456")) << Job().m_strMessage;
    // The whole list is compared, so an extra, missing or reordered call fails too.
    EXPECT_EQ(Window().Calls(), (std::vector<std::string>{
                                    "pos:100",
                                    "range:0,100",
                                    "pos:0",
                                    "status:Downloading 2000-123456 No. 1......",
                                    "pos:50",
                                    "pos:75",
                                    "pos:100",
                                }));
    const auto targets = Targets();
    // In order: search, result page, viewer page, PDF.
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[2].rfind(kViewerStart, 0), 0u) << targets[2];
    EXPECT_NE(targets[2].find("&N0502=0001"), std::string::npos) << targets[2];
    EXPECT_EQ(targets[3].rfind(kDocumentServer + "/tjcontentdb.ipdl?", 0), 0u) << targets[3];
    EXPECT_EQ(Sandbox::ReadFile(Box().File("N1_2000-123456.pdf")),
              PdfBody("N1", "2000-123456", 8192));
    EXPECT_EQ(Box().ListFiles(), std::vector<std::string>{"N1_2000-123456.pdf"});
    EXPECT_TRUE(Job().m_strMessage.empty());
}

// The first four characters of N0501 give the page: 00030000 is sent as N0502=0003 and shown as
// No. 3, while ABCD0001, whose first four are no digits, gives 0000 and No. 0. The ampersands
// around N0002=1 keep a longer value such as 12 from matching.
TEST_F(DocumentTest, PageNumberAndDkAsTheViewerRequestCarriesThem) {
    struct Case {
        const char* number;
        const char* viewerPart;
        const char* status;
    };
    const Case cases[] = {
        {"X-PAGE3", "&N0501=00030000&N0502=0003", "status:Downloading X-PAGE3 No. 3......"},
        {"X-ALPHA-PI", "&N0501=ABCD0001&N0502=0000", "status:Downloading X-ALPHA-PI No. 0......"},
        {"X-DK12", "&N0002=1&", "status:Downloading X-DK12 No. 1......"},
    };
    for (const auto& [number, viewerPart, status] : cases) {
        Standin().ClearRequests();
        EXPECT_TRUE(Download(number)) << number << Job().m_strMessage;
        const auto targets = Targets();
        ASSERT_EQ(targets.size(), 4u) << number;
        EXPECT_NE(targets[2].find(viewerPart), std::string::npos) << targets[2];
        EXPECT_EQ(Window().Calls("status:"), std::vector<std::string>{status});
    }
}

// The request count shows where each download stopped: 2 after the result page, 3 after the viewer
// page, 4 at the PDF. It also shows that a failed PDF is not asked for a second time.
TEST_F(DocumentTest, FailuresOfTheResultViewerAndPdfRequests) {
    struct Case {
        const char* number;
        std::string message;
        std::size_t requests; // search included
    };
    const std::string again = " Failed to download, please try again.";
    const Case cases[] = {
        {"X-RESULT-ERROR", " Server Error, please try later.", 2},
        {"X-NO-MID", std::string("X-NO-MID") + again, 2},
        {"X-NO-DK", std::string("X-NO-DK") + again, 2},
        {"X-NO-DL", std::string("X-NO-DL") + again, 2},
        {"X-NO-PI", "No PDF for X-NO-PI", 2},
        {"X-EMPTY-PI", "No PDF for X-EMPTY-PI", 2},
        {"X-VIEWER-ERROR", std::string("X-VIEWER-ERROR") + again, 3},
        {"X-NO-LINK", std::string("X-NO-LINK") + again, 3},
        {"X-PDF-ERROR", std::string("X-PDF-ERROR") + again, 4},
        {"X-PDF-404", std::string("X-PDF-404") + again, 4},
        {"X-PDF-CUT", std::string("X-PDF-CUT") + again, 4},
        {"X-PDF-RESET", std::string("X-PDF-RESET") + again, 4},
    };
    for (const auto& [number, message, requests] : cases) {
        Standin().ClearRequests();
        EXPECT_FALSE(Download(number)) << number;
        EXPECT_EQ(Job().m_strMessage, message) << number;
        EXPECT_EQ(Standin().Requests().size(), requests) << number;
    }
    EXPECT_TRUE(Box().ListFiles().empty());
}

// The PDF breaks off midway, so writing straight into the final name would destroy the earlier
// document. The folder listing shows that no partial file stays beside it.
TEST_F(DocumentTest, FailedPdfKeepsTheEarlierFileOfThatName) {
    const std::string path = Box().File("A_X-PDF-CUT.pdf");
    Sandbox::WriteFile(path, "earlier document");
    EXPECT_FALSE(Download("X-PDF-CUT"));
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier document");
    EXPECT_EQ(Box().ListFiles(), std::vector<std::string>{"A_X-PDF-CUT.pdf"});
}

TEST_F(DocumentTest, SaveFolderThatCannotBeWritten) {
    Job().m_strSaveFolder = Box().File("gone");
    EXPECT_FALSE(Download("2000-1"));
    EXPECT_EQ(Job().m_strMessage, "2000-1 Failed to download, please try again.");
    EXPECT_TRUE(Box().ListFiles().empty());
}

// Each slash becomes an underscore in the file name only, so "../../12/34" cannot climb out of the
// folder; the request still carries the slashes.
TEST_F(DocumentTest, SlashInANumberStaysInTheSaveFolder) {
    ASSERT_TRUE(Download("../../12/34")) << Job().m_strMessage;
    EXPECT_EQ(Box().ListFiles(), std::vector<std::string>{"A_.._.._12_34.pdf"});
    EXPECT_EQ(Sandbox::ReadFile(Box().File("A_.._.._12_34.pdf")),
              PdfBody("A", "../../12/34", 8192));
    EXPECT_NE(Targets()[0].find("&N2001=../../12/34&"), std::string::npos);
}

TEST_F(DocumentTest, CancelDuringThePdfLeavesNoFile) {
    const std::string path = Box().File("A_X-PDF-SLOW.pdf");
    Sandbox::WriteFile(path, "earlier");
    std::thread cancel([] {
        std::this_thread::sleep_for(400ms);
        g_bCancelRequested = true;
    });
    const bool ok = Download("X-PDF-SLOW");
    // Joined before any check, since a std::thread destroyed while joinable ends the whole test
    // program.
    cancel.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");
    EXPECT_EQ(Box().ListFiles(), std::vector<std::string>{"A_X-PDF-SLOW.pdf"});
}

class SessionTest : public JobTest {};

// Nothing clears the record here, so request 0 is the entry page and request 1 the search that
// must bring the cookie back.
TEST_F(SessionTest, EntryRequestOpensTheSessionAndItsCookieIsCarried) {
    ASSERT_TRUE(OpenServiceSession()) << Job().m_strMessage;
    Job().m_strNumber = "2000-1";
    EXPECT_FALSE(SearchDocument().empty()) << Job().m_strMessage;
    const auto requests = Standin().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target,
              std::string("http://") + ServiceHost + "/Tokujitu/tjsogodb.ipdl?N0000=101");
    EXPECT_NE(requests[1].cookie.find("IPDLSESSION="), std::string::npos);
}

TEST_F(SessionTest, UnreachableService) {
    Job().m_strProxy = "HTTP=HTTP://127.0.0.1:1";
    EXPECT_FALSE(OpenServiceSession());
    EXPECT_EQ(Job().m_strMessage, " Failed to connect, please check the network.");
}

TEST_F(SessionTest, CancelledBeforeTheEntryRequest) {
    g_bCancelRequested = true;
    EXPECT_FALSE(OpenServiceSession());
    EXPECT_EQ(Job().m_strMessage, "Downloading cancelled.");
    // The flag must be looked at before sending, not only while an answer arrives.
    EXPECT_TRUE(Standin().Requests().empty());
}

// The service answering its entry request with a notice or error page, as it
// does when it is closed.
class ClosedServiceTest : public JobTest, public ::testing::WithParamInterface<const char*> {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override {
        // Started before the base set-up and stopped after the base tear-down, so the fixture has
        // its server throughout.
        StartStandin({"--entry-page", GetParam()});
        JobTest::SetUp();
    }
    void TearDown() override {
        JobTest::TearDown();
        StopStandin();
    }
};

// The service did answer, so the message must differ from the one for a failed connection.
TEST_P(ClosedServiceTest, SessionFailsWithTheServerError) {
    EXPECT_FALSE(OpenServiceSession());
    EXPECT_EQ(Job().m_strMessage, " Server Error, please try later.");
}

INSTANTIATE_TEST_SUITE_P(EntryPages, ClosedServiceTest, ::testing::Values("notice", "error"));

} // namespace
