// Reading OPS's answers: the image inquiry and the choice of the whole
// document, the error bodies, the quota, the token, and the throttling
// header with the pacing it asks for.
#include "client/ops_errors.h"
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
#include "client/ops_outline.h"
#include "client/ops_throttling.h"
#include "client/ops_token.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Outcome = OpsInquiryChoice::Outcome;

// The build has to define QUILLMERE_OPS_FIXTURES as the directory of the sample answers; the name
// is joined to it with a slash, so callers pass a bare file name.
std::string Fixture(const std::string& name) {
    return Sandbox::ReadFile(std::string(QUILLMERE_OPS_FIXTURES) + "/" + name);
}

// The kind code stands in when the typed number has no kind of its own: EP1000000B1 read with the
// default A still asks for a B1. A refused number is reported with EXPECT, since gtest's ASSERT
// macros need a function returning void, and value_or then hands back an empty number instead of
// reading an optional without a value.
OpsNumber Number(const char* typed, const char* kindCode = "A") {
    OpsNumberResult result = ReadOpsNumber(typed, kindCode);
    EXPECT_TRUE(result.number) << typed << ": " << result.refusal;
    return result.number.value_or(OpsNumber{});
}

// Values go into the attributes as they stand, without escaping, so a test can pass a malformed
// page count or link. The closing tag comes last in the string; the section test relies on that
// when it looks for it with rfind to add children.
std::string Instance(const std::string& desc, const std::string& link, const std::string& pages,
                     const std::string& format = "application/pdf") {
    return "<ops:document-instance desc=\"" + desc + "\" link=\"" + link + "\" number-of-pages=\"" +
           pages + "\"><ops:document-format-options><ops:document-format>" + format +
           "</ops:document-format></ops:document-format-options></ops:document-instance>";
}

// Binds the ops prefix that the elements from Instance use without declaring it, so those strings
// mean something only inside this wrapper. An empty list still gives a complete answer whose
// result is empty, which differs from an answer that cannot be read.
std::string Inquiry(const std::vector<std::string>& instances) {
    std::string xml = "<ops:world-patent-data xmlns:ops=\"http://ops.epo.org\" "
                      "xmlns=\"http://www.epo.org/exchange\"><ops:document-inquiry>"
                      "<ops:inquiry-result>";
    for (const std::string& instance : instances) {
        xml += instance;
    }
    return xml + "</ops:inquiry-result></ops:document-inquiry></ops:world-patent-data>";
}

TEST(OpsInquiry, TakesTheNumbersOwnFullDocumentWhateverTheOrder) {
    // The number is typed with a hyphen, while links carry the digits alone: 2000-123456 has to
    // match the JP/2000123456 part of a link.
    const OpsInquiryChoice choice =
        ChooseFullDocument(Fixture("inquiry_jp_a.xml"), Number("2000-123456"));
    ASSERT_EQ(choice.outcome, Outcome::Found);
    EXPECT_EQ(choice.document.link, "published-data/images/JP/2000123456/A/fullimage");
    EXPECT_EQ(choice.document.kind, "A");
    EXPECT_EQ(choice.document.pages, 12);

    // Drawings that offer PDF, a family member's whole document of the same
    // kind letter, another kind of the same number: in every order.
    std::vector<std::string> instances{
        Instance("Drawing", "published-data/images/JP/2000123456/A/thumbnail", "3"),
        Instance("FullDocument", "published-data/images/WO/2001012345/A1/fullimage", "9"),
        Instance("FullDocument", "published-data/images/JP/2000123456/B2/fullimage", "5"),
        Instance("FullDocument", "published-data/images/JP/2000123456/A/fullimage", "12"),
    };
    // next_permutation goes on to later orders only and returns false after the last one, so the
    // list must start sorted for the loop to meet all 24 orders of the four instances.
    std::sort(instances.begin(), instances.end());
    do {
        const OpsInquiryChoice each = ChooseFullDocument(Inquiry(instances), Number("2000-123456"));
        ASSERT_EQ(each.outcome, Outcome::Found);
        EXPECT_EQ(each.document.link, "published-data/images/JP/2000123456/A/fullimage");
        // Asking for the bare letter B finds the B2: the letter decides, and the digit after it
        // may differ. The same answer gives the A document for the default kind, so both choices
        // are tested on identical input.
        const OpsInquiryChoice patent =
            ChooseFullDocument(Inquiry(instances), Number("2000-123456", "B"));
        ASSERT_EQ(patent.outcome, Outcome::Found);
        EXPECT_EQ(patent.document.kind, "B2");
    } while (std::next_permutation(instances.begin(), instances.end()));
}

TEST(OpsInquiry, KindsOfTypedNumbers) {
    // Another prefix for the ops namespace; kinds in links that differ from
    // the kind asked for; a whole document offered as TIFF only.
    const std::string answer = Fixture("inquiry_ep_kinds.xml");
    // Each typed number is paired with the kind its link should carry. A1, C1 and no kind at all
    // lead to the A0, while B1 leads to the B1, with or without dots in the number. The expected
    // link is built from that found kind, not from the one typed.
    constexpr std::array<std::pair<const char*, const char*>, 5> kCases{{
        {"EP1000000A1", "A0"},
        {"EP1000000B1", "B1"},
        {"EP.1000000.B1", "B1"},
        {"EP1000000", "A0"},
        {"EP1000000C1", "A0"},
    }};
    for (const auto& [typed, kind] : kCases) {
        const OpsInquiryChoice choice = ChooseFullDocument(answer, Number(typed));
        ASSERT_EQ(choice.outcome, Outcome::Found) << typed;
        EXPECT_EQ(choice.document.kind, kind) << typed;
        EXPECT_EQ(choice.document.link,
                  std::string("published-data/images/EP/1000000/") + kind + "/fullimage");
    }
}

TEST(OpsInquiry, NoFullDocumentOfTheNumberOrItsKind) {
    // Only an abstract and drawings of its own; a family member's whole
    // document does not count.
    EXPECT_EQ(
        ChooseFullDocument(Fixture("inquiry_no_full_document.xml"), Number("2009-028841")).outcome,
        Outcome::NoFullDocument);
    // This fixture does hold a whole document of the number, but of kind A; asking for U must not
    // fall back to it.
    EXPECT_EQ(ChooseFullDocument(Fixture("inquiry_jp_a.xml"), Number("2000-123456", "U")).outcome,
              Outcome::NoFullDocument);
    // An inquiry without instances is well formed, so it counts as having no document and not as
    // unreadable.
    EXPECT_EQ(ChooseFullDocument(Inquiry({}), Number("2000-123456")).outcome,
              Outcome::NoFullDocument);
}

// The EP A1 of a Euro-PCT application is a one-page A0; the WO family
// member's whole document holds its text.
TEST(OpsInquiry, ACoverPageNamesTheDocumentThatHoldsItsText) {
    // The link prefix of the number asked for; the cases add A0 or A1 to it to vary the kind of
    // the document chosen.
    const std::string own = "published-data/images/EP/2643642/";
    const std::string wo =
        Instance("FullDocument", "published-data/images/WO/2012070004/A1/fullimage", "22");
    // One answer and the note expected with it. The pages are compared only when a text is
    // expected, so they are 0 in the cases without one.
    struct Case {
        const char* name;
        std::vector<std::string> instances;
        const char* text; // nullptr: no note
        int pages;
    };
    // A note needs three things together: the document found is an A0, it has exactly one page,
    // and another family member offers a whole document with a plain link. Among such members a WO
    // comes first, so its 22 pages win over a US document's 40; without a WO the longest is taken,
    // 40 pages over 30. The note's name is put together from parts of the link: WO/2012070004/A1
    // becomes WO2012070004A1.
    const std::vector<Case> kCases{
        {"cover page and its WO text",
         {Instance("Drawing", own + "A0/thumbnail", "1"),
          Instance("FullDocument", own + "A0/fullimage", "1"), wo},
         "WO2012070004A1",
         22},
        {"a WO text before a longer other member",
         {Instance("FullDocument", "published-data/images/US/2013000001/A1/fullimage", "40"),
          Instance("FullDocument", own + "A0/fullimage", "1"), wo},
         "WO2012070004A1",
         22},
        {"no WO member: the longest",
         {Instance("FullDocument", "published-data/images/US/2013000001/A1/fullimage", "40"),
          Instance("FullDocument", "published-data/images/CN/103000001/A/fullimage", "30"),
          Instance("FullDocument", own + "A0/fullimage", "1")},
         "US2013000001A1",
         40},
        {"a cover page without family",
         {Instance("FullDocument", own + "A0/fullimage", "1")},
         nullptr,
         0},
        {"an A0 of several pages",
         {Instance("FullDocument", own + "A0/fullimage", "3"), wo},
         nullptr,
         0},
        {"a one-page A1", {Instance("FullDocument", own + "A1/fullimage", "1"), wo}, nullptr, 0},
        {"a family member's drawings only",
         {Instance("FullDocument", own + "A0/fullimage", "1"),
          Instance("Drawing", "published-data/images/WO/2012070004/A1/thumbnail", "5")},
         nullptr,
         0},
        {"a family member whose link is not plain",
         {Instance("FullDocument", own + "A0/fullimage", "1"),
          Instance("FullDocument", "published-data/images/WO/2012<b>/A1/fullimage", "22")},
         nullptr,
         0},
    };
    for (const Case& each : kCases) {
        const OpsInquiryChoice choice =
            ChooseFullDocument(Inquiry(each.instances), Number("EP2643642A1"));
        // The cover page counts as found in each case, with or without a note: the note adds to
        // the choice and does not replace the document.
        ASSERT_EQ(choice.outcome, Outcome::Found) << each.name;
        if (each.text == nullptr) {
            EXPECT_FALSE(choice.textElsewhere) << each.name;
            continue;
        }
        // ASSERT ends the test here if the note is absent, because the next two checks read
        // through the optional.
        ASSERT_TRUE(choice.textElsewhere) << each.name;
        EXPECT_EQ(choice.textElsewhere->document, each.text) << each.name;
        EXPECT_EQ(choice.textElsewhere->pages, each.pages) << each.name;
    }
}

// The whole document's sections come with it, in the answer's order; a
// section of a drawing, one past the last page, one without a usable name
// or start page is not among them. The outline orders them by their first
// pages and names them in English.
TEST(OpsInquiry, TheSectionsOfTheWholeDocument) {
    const OpsInquiryChoice fixture =
        ChooseFullDocument(Fixture("inquiry_jp_a.xml"), Number("2000-123456"));
    ASSERT_EQ(fixture.outcome, Outcome::Found);
    EXPECT_EQ(fixture.document.sections, (std::vector<OpsSection>{{"ABSTRACT", 1}, {"CLAIMS", 2}}));

    const std::string own = "published-data/images/JP/2000123456/A/";
    // Start pages are passed as text so that values that are no number, such as x, can be written
    // too.
    auto section = [](const std::string& name, const std::string& start) {
        return "<ops:document-section name=\"" + name + "\" start-page=\"" + start + "\"/>";
    };
    // Six pages make the bound that the start pages below are measured against: 6 is still inside,
    // 7 is past the end.
    std::string full = Instance("FullDocument", own + "fullimage", "6");
    // The sections go in before the closing tag, which makes them children of the instance. Five
    // of the OPS sections drop out: page 7 is past the end, 0 and x are no pages, and neither a
    // name with a space nor an empty one is usable. The last element has the right local name but
    // another namespace, so it is not read either. DRAWINGS is listed twice, and its bad entry at
    // 0 does not keep out the good one at 6.
    full.insert(full.rfind("</ops:document-instance>"),
                section("CLAIMS", "5") + section("ABSTRACT", "1") + section("DESCRIPTION", "2") +
                    section("AMENDED_CLAIMS", "5") + section("SEARCH_REPORT", "7") +
                    section("DRAWINGS", "0") + section("BIBLIOGRAPHY", "x") + section("A B", "3") +
                    section("", "3") + section("DRAWINGS", "6") +
                    "<other:document-section xmlns:other=\"urn:x\" name=\"X\" start-page=\"1\"/>");
    // The drawing stands before the whole document in the answer and has a valid section of its
    // own, so sections gathered from the answer at large would show up here as an extra DRAWINGS
    // at page 1.
    std::string drawing = Instance("Drawing", own + "thumbnail", "2");
    drawing.insert(drawing.rfind("</ops:document-instance>"), section("DRAWINGS", "1"));
    const OpsInquiryChoice choice =
        ChooseFullDocument(Inquiry({drawing, full}), Number("2000-123456"));
    ASSERT_EQ(choice.outcome, Outcome::Found);
    // Still in the answer's order, with CLAIMS ahead of ABSTRACT; sorting is left to OpsOutline.
    const std::vector<OpsSection> expected{
        {"CLAIMS", 5}, {"ABSTRACT", 1}, {"DESCRIPTION", 2}, {"AMENDED_CLAIMS", 5}, {"DRAWINGS", 6}};
    EXPECT_EQ(choice.document.sections, expected);

    // OPS counts pages from 1 and the outline from 0, so CLAIMS at page 5 becomes entry page 4.
    // CLAIMS and AMENDED_CLAIMS start on the same page and keep the order they had in the answer.
    const std::vector<PdfOutlineEntry> outline = OpsOutline(choice.document.sections);
    // Copied into plain pairs so that gtest can compare the lists and print them when they differ.
    std::vector<std::pair<std::string, std::size_t>> shown;
    for (const PdfOutlineEntry& entry : outline) {
        shown.emplace_back(entry.title, entry.page);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::size_t>>{{"Abstract", 0},
                                                                       {"Description", 1},
                                                                       {"Claims", 4},
                                                                       {"Amended_claims", 4},
                                                                       {"Drawings", 5}}));

    // Many sections: the first kMaxOpsSections are read.
    std::string crowded = Instance("FullDocument", own + "fullimage", "3");
    std::string sections;
    // Each name is different and each section starts on page 1 of 3, so none is dropped for its
    // name or page and the bound on their number is what cuts the list.
    for (std::size_t i = 0; i < 1000; ++i) {
        sections += section("S" + std::to_string(i), "1");
    }
    crowded.insert(crowded.rfind("</ops:document-instance>"), sections);
    const OpsInquiryChoice many = ChooseFullDocument(Inquiry({crowded}), Number("2000-123456"));
    ASSERT_EQ(many.outcome, Outcome::Found);
    // Going over the bound shortens the list but leaves the document found; the answer is not
    // refused for it.
    EXPECT_EQ(many.document.sections.size(), kMaxOpsSections);
}

TEST(OpsOutline, EnglishTitles) {
    // SEARCH_REPORT gets a space for its underscore, while amended_claims keeps its own: a name
    // without a title of its own only has its first letter made upper case and the rest lower
    // case. The case of the input does not matter, as AMENDED_CLAIMS gives the same title in the
    // section test.
    const std::pair<const char*, const char*> kTitles[] = {
        {"ABSTRACT", "Abstract"},
        {"BIBLIOGRAPHY", "Bibliography"},
        {"DESCRIPTION", "Description"},
        {"CLAIMS", "Claims"},
        {"DRAWINGS", "Drawings"},
        {"SEARCH_REPORT", "Search report"},
        {"AMENDMENTS", "Amendments"},
        {"amended_claims", "Amended_claims"},
        {"X", "X"},
    };
    for (const auto& [name, title] : kTitles) {
        EXPECT_EQ(OpsSectionTitle(name), title) << name;
    }
}

TEST(OpsInquiry, BrokenAnswersAreUnreadable) {
    const std::string own = "published-data/images/JP/2000123456/A/";
    // Besides answers that are no inquiry at all, the list holds well-formed ones whose own
    // document has a bad value. Page counts of 0, with a trailing space, or of 100000 are refused,
    // and so are links with dot segments, a query or a percent escape, although they begin with
    // the right path. For the number's own document this makes the whole answer unreadable, while
    // a family member with such a link is merely passed over.
    const std::vector<std::string> kBroken{
        "",
        "<html><body>Service unavailable</body></html>",
        "<world-patent-data><document-inquiry/></world-patent-data>", // not OPS's namespace
        "<ops:world-patent-data xmlns:ops=\"http://ops.epo.org\">",   // cut short
        Inquiry({Instance("FullDocument", own + "fullimage", "0")}),
        Inquiry({Instance("FullDocument", own + "fullimage", "12 ")}),
        Inquiry({Instance("FullDocument", own + "fullimage", "100000")}),
        Inquiry({Instance("FullDocument", own + "../../../auth/accesstoken", "2")}),
        Inquiry({Instance("FullDocument", own + "fullimage?Range=1", "2")}),
        Inquiry({Instance("FullDocument", own + "fullimage%2F..", "2")}),
    };
    for (const std::string& answer : kBroken) {
        EXPECT_EQ(ChooseFullDocument(answer, Number("2000-123456")).outcome, Outcome::Unreadable)
            << answer;
    }
}

TEST(OpsErrors, BodiesAndWhatTheyMean) {
    // Errors come in two shapes, a fault in the OPS namespace and a bare error element without
    // one. ReadOpsError gives code and message from both, and nothing for HTML or for text that is
    // no XML.
    const std::optional<OpsError> fault = ReadOpsError(Fixture("fault_not_found.xml"));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->code, "SERVER.EntityNotFound");
    EXPECT_EQ(fault->message, "No results found");
    const std::optional<OpsError> error = ReadOpsError(Fixture("error_invalid_token.xml"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, "400");
    EXPECT_EQ(error->message, "invalid_access_token");
    EXPECT_FALSE(ReadOpsError("<html>Not Found</html>"));
    EXPECT_FALSE(ReadOpsError("no XML"));

    const std::string busy = "<fault xmlns=\"http://ops.epo.org\"><code>SERVER."
                             "LimitedServerResources</code><message>Please request again "
                             "later</message></fault>";
    // This body is shared by most of the 403 rows, so what differs between them is the rejection
    // reason and the throttling state alone.
    const std::string quota = "<error><code>403</code><message>This request has been rejected "
                              "due to the violation of Fair Use policy</message></error>";
    const std::string robot = "<fault xmlns=\"http://ops.epo.org\"><code>CLIENT.RobotDetected"
                              "</code><message>Recognized as robot</message></fault>";
    // One answer with the four inputs of ClassifyOpsAnswer and the kind expected; rejection is the
    // reason given beside the body, empty when there was none.
    struct AnswerCase {
        long status;
        std::string body;
        const char* rejection;
        bool suspended; // the throttling header shows the service black
        OpsAnswerKind kind;
    };
    // For 200, 404 and 400 a black service changes nothing, as the paired rows show. A 503 turns
    // from busy into paused with it. For a 403 a known reason goes first, so
    // RegisteredQuotaPerWeek stops the job even while the service is black; only an unknown or
    // empty reason is decided by the colour. The status alone is not enough for 404 and 400: the
    // body must carry the matching error, otherwise the answer has failed.
    const std::vector<AnswerCase> kAnswers{
        {200, "<ops:world-patent-data/>", "", false, OpsAnswerKind::Success},
        {200, "<ops:world-patent-data/>", "", true, OpsAnswerKind::Success},
        {404, Fixture("fault_not_found.xml"), "", false, OpsAnswerKind::NotFound},
        {404, Fixture("fault_not_found.xml"), "", true, OpsAnswerKind::NotFound},
        {404, "<html>Not Found</html>", "", false, OpsAnswerKind::Failed},
        {400, Fixture("error_invalid_token.xml"), "", false, OpsAnswerKind::InvalidToken},
        {400, Fixture("error_invalid_token.xml"), "", true, OpsAnswerKind::InvalidToken},
        {400, "<fault xmlns=\"http://ops.epo.org\"><code>CLIENT.InvalidQuery</code></fault>", "",
         false, OpsAnswerKind::Failed},
        {403, quota, "IndividualQuotaPerHour", false, OpsAnswerKind::QuotaExceeded},
        {403, quota, "RegisteredQuotaPerWeek", true, OpsAnswerKind::QuotaExceeded},
        {403, quota, "AnonymousQuotaPerDay", false, OpsAnswerKind::QuotaExceeded},
        // Only those three stop the job.
        {403, quota, "RegisteredQuotaPerHour", false, OpsAnswerKind::Failed},
        // A black service is a pause, not a quota; so is a per-minute quota.
        {403, quota, "ThrottlingControlQuota", false, OpsAnswerKind::Paused},
        {403, quota, " ThrottlingControlQuota ", true, OpsAnswerKind::Paused},
        {403, quota, "AnonymousQuotaPerMinute", false, OpsAnswerKind::Paused},
        {403, quota, "RegisteredQuotaPerMinute", false, OpsAnswerKind::Paused},
        {403, quota, "PerMinute", false, OpsAnswerKind::Failed},
        // A reason nobody knows: a pause while the service is black, else a
        // failed answer.
        {403, quota, "SomeNewQuota", false, OpsAnswerKind::Failed},
        {403, quota, "SomeNewQuota", true, OpsAnswerKind::Paused},
        {403, robot, "", false, OpsAnswerKind::Paused},
        {403, quota, "", false, OpsAnswerKind::Failed},
        {403, quota, "", true, OpsAnswerKind::Paused},
        {503, busy, "", false, OpsAnswerKind::ServerBusy},
        {503, busy, "", true, OpsAnswerKind::Paused},
        {503, "", "", false, OpsAnswerKind::ServerBusy},
        {500, "<html>Internal Server Error</html>", "", false, OpsAnswerKind::Failed},
        {401, "<error><code>401</code><message>ClientId is Invalid</message></error>", "", false,
         OpsAnswerKind::CredentialsRefused},
    };
    for (const auto& [status, body, rejection, suspended, kind] : kAnswers) {
        EXPECT_EQ(ClassifyOpsAnswer(status, body, rejection, suspended), kind)
            << status << " " << rejection << " " << suspended << " " << body;
    }
}

TEST(OpsErrors, TheQuotaMessageSaysWhenToTryAgain) {
    // The leading space is trimmed: the message below shows the name without it, and the name is
    // still recognised as the hourly quota.
    const OpsQuota hourly = ReadOpsQuota(" IndividualQuotaPerHour");
    EXPECT_EQ(hourly.window, 1h);
    EXPECT_EQ(OpsQuotaMessage("2000-123456", hourly),
              "2000-123456 Failed to download, the EPO's fair-use limit stopped the job: the "
              "hourly quota (about 450 MB an hour) (IndividualQuotaPerHour) is used up; try "
              "again in an hour.");
    // A week is written out as 24 * 7 = 168 hours.
    EXPECT_EQ(ReadOpsQuota("RegisteredQuotaPerWeek").window, std::chrono::hours(24 * 7));
    // Of an unknown name only letters and digits reach the message: the angle brackets, line
    // break, colon and space are dropped and OddbX1 is left, so the message stays on one line. No
    // window is known for it, hence the plain advice to try again later.
    const std::string unknown = OpsQuotaMessage("2000-123456", ReadOpsQuota("Odd<b>\r\nX: 1"));
    EXPECT_NE(unknown.find("a fair-use quota (OddbX1) is used up; try again later."),
              std::string::npos)
        << unknown;
}

TEST(OpsToken, AnswersOfTheTokenEndpoint) {
    // As OPS answers: token_type BearerToken, expires_in a string, the
    // product list also as an array.
    const std::optional<OpsToken> token = ReadTokenAnswer(Fixture("token.json"));
    // Without this ASSERT the lines below would read an empty optional.
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken, "rT1jLi2oL4TMPPOLULerzxg");
    EXPECT_EQ(token->expiresIn, 1199s);
    const std::optional<OpsToken> number =
        ReadTokenAnswer(R"({"access_token":"abc","token_type":"Bearer","expires_in":1199})");
    // A lifetime given as a JSON number is read the same as one given as text.
    ASSERT_TRUE(number);
    EXPECT_EQ(number->expiresIn, 1199s);
    // The token type may be absent; when present, Bearer and BearerToken pass and mac, in the list
    // below, does not.
    EXPECT_TRUE(ReadTokenAnswer(R"({"access_token":"abc","expires_in":"20"})"));

    // Most entries differ from an accepted answer in one point. The lifetime must be there and be
    // a whole number above 0 within range, so 0, -5, 1.5, 12a and 99999999999 all fail. The token
    // must be non-empty text without spaces or line breaks, as a bearer token is sent within a
    // header line. In the raw literals the backslashes belong to the JSON, so the line break
    // appears only once the parser has decoded it.
    for (const char* broken : {
             "",
             "[]",
             "not JSON",
             R"({"expires_in":"1199"})",
             R"({"access_token":"abc"})",
             R"({"access_token":"abc","expires_in":"0"})",
             R"({"access_token":"abc","expires_in":"12a"})",
             R"({"access_token":"abc","expires_in":-5})",
             R"({"access_token":"abc","expires_in":1.5})",
             R"({"access_token":"abc","expires_in":"99999999999"})",
             R"({"access_token":"","expires_in":"1199"})",
             R"({"access_token":"ab c","expires_in":"1199"})",
             R"({"access_token":"abc\r\nX-Evil: 1","expires_in":"1199"})",
             R"({"access_token":7,"expires_in":"1199"})",
             R"({"access_token":"abc","token_type":"mac","expires_in":"1199"})",
         }) {
        EXPECT_FALSE(ReadTokenAnswer(broken)) << broken;
    }
}

TEST(OpsToken, KeptUntilShortlyBeforeItRunsOut) {
    // Times are handed to the keeper, so the test moves through twenty minutes without sleeping,
    // from the zero of the clock.
    const OpsTokenKeeper::Clock::time_point start{};
    OpsTokenKeeper keeper;
    EXPECT_FALSE(keeper.TokenAt(start));
    // The lifetime counts from the time given here: 1199 s less the minute's margin is 1139 s, so
    // the token is still handed out at 1138 s and no longer at exactly 1139 s.
    keeper.Keep({"first", 1199s}, start);
    EXPECT_EQ(keeper.TokenAt(start + 1138s), "first");
    EXPECT_FALSE(keeper.TokenAt(start + 1139s)); // a minute before its end
    keeper.Keep({"second", 1199s}, start + 1139s);
    EXPECT_EQ(keeper.TokenAt(start + 1140s), "second");
    // Forget drops the token at once, although the second one would have been good until 2278 s
    // after the start.
    keeper.Forget();
    EXPECT_FALSE(keeper.TokenAt(start + 1140s));
    // A short life is renewed after half of it.
    keeper.Keep({"short", 4s}, start);
    // Taking a full minute off 4 s would put the end before the start and the token could never be
    // used; with half its life it lasts until 2 s, that moment excluded.
    EXPECT_EQ(keeper.TokenAt(start + 1s), "short");
    EXPECT_FALSE(keeper.TokenAt(start + 2s));
}

TEST(OpsThrottling, TheHeader) {
    // The service images is listed twice on purpose: both entries are kept, in the header's order,
    // so the black one stays at index 3 and is not overwritten by the green one after it.
    const auto read = ReadThrottlingControl(
        "idle (retrieval=green:200, search=yellow:20, inpadoc=red:30, images=black:0, "
        "images=green:200, other=green:1000)");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state, "idle");
    // ASSERT on the size, because the checks below index into the list.
    ASSERT_EQ(read->services.size(), 6u);
    // A black service is shown with the limit 0, as recorded.
    EXPECT_EQ(read->services[3].service, "images");
    EXPECT_EQ(read->services[3].colour, OpsColour::Black);
    EXPECT_EQ(read->services[3].limit, 0);
    EXPECT_EQ(read->services[1].service, "search");
    EXPECT_EQ(read->services[1].colour, OpsColour::Yellow);
    EXPECT_EQ(read->services[1].limit, 20);
    EXPECT_EQ(read->services[2].colour, OpsColour::Red);

    // Two states in one header: only the first group is read. The state stays busy and images
    // keeps its limit of 50, not the black:1 of the second group.
    const auto twice = ReadThrottlingControl("busy (images=red:50, retrieval=green:100), "
                                             "overloaded (images=black:1, retrieval=black:1)");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->state, "busy");
    ASSERT_EQ(twice->services.size(), 2u);
    EXPECT_EQ(twice->services[0].service, "images");
    EXPECT_EQ(twice->services[0].limit, 50);

    // The header is refused when the bracketed list is missing, empty or not closed, when a colour
    // is unknown, and when a limit is absent, negative or followed by other characters.
    for (const char* broken :
         {"", "idle", "idle ()", "idle (images=purple:20)", "idle (images=green:)",
          "idle (images=green:2x)", "idle (images=black:-1)", "idle (images"}) {
        EXPECT_FALSE(ReadThrottlingControl(broken)) << broken;
    }
}

// Feeds an OpsPacer with answers at chosen times and asks it how long to wait. Times are offsets
// from m_start, so no test sleeps, and gtest builds a new object for each test, so no history
// passes from one to the next.
class OpsPacing : public ::testing::Test {
protected:
    using Clock = OpsPacer::Clock;

    // The answer to a request to service came at `at`.
    void Request(const char* service, Clock::duration at, const char* header = nullptr,
                 std::optional<std::chrono::milliseconds> retryAfter = std::nullopt) {
        // A header that cannot be read gives the same nullopt as no header at all, so headers in
        // these tests must be well formed to have an effect.
        const std::optional<OpsThrottling> throttling =
            header != nullptr ? ReadThrottlingControl(header) : std::nullopt;
        m_pacer.Record(service, throttling, retryAfter, m_start + at);
    }
    // Asking records nothing: the same moment can be queried repeatedly, and the count rises only
    // through Request.
    Clock::duration WaitAt(const char* service, Clock::duration at) const {
        return m_pacer.WaitBefore(service, m_start + at);
    }
    // Gives the pause alone, without the waits that come from a limit or from spacing, whereas
    // WaitAt covers them all.
    Clock::duration PauseAt(const char* service, Clock::duration at) const {
        return m_pacer.PauseLeft(service, m_start + at);
    }

    // An hour past the clock's zero, so that looking back a minute from the first request still
    // gives a time after zero.
    Clock::time_point m_start = Clock::time_point{} + 1h;
    OpsPacer m_pacer;
};

TEST_F(OpsPacing, NoWaitWhenNothingAsksForOne) {
    EXPECT_EQ(WaitAt(kOpsImages, 0s), Clock::duration::zero());
    // Fifty requests in half a second stay below 200 a minute. Yellow does not spread them: evenly
    // spaced, 200 a minute would mean 300 ms between two, yet the next may go 10 ms after the
    // last.
    for (int i = 0; i < 50; ++i) {
        Request(kOpsImages, i * 10ms);
        Request(kOpsRetrieval, i * 10ms, "idle (images=green:200, retrieval=yellow:200)");
    }
    EXPECT_EQ(WaitAt(kOpsImages, 500ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 500ms), Clock::duration::zero());
}

TEST_F(OpsPacing, AtMostTheLowestLimitOfTheLastMinute) {
    // The limit of 3 rules although a later answer says 200 again, since the lowest value within
    // the last minute counts.
    Request(kOpsImages, 0s, "idle (images=green:200)");
    Request(kOpsImages, 1s, "idle (images=green:3)"); // another server's count
    Request(kOpsImages, 2s, "idle (images=green:200)");
    // Three requests in the minute: the fourth waits until the first is a
    // minute old.
    EXPECT_EQ(WaitAt(kOpsImages, 2s), 58s);
    EXPECT_EQ(WaitAt(kOpsImages, 30s), 30s);
    // At 60 s the first request is exactly a minute old and no longer counts, which leaves two
    // against the limit of 3.
    EXPECT_EQ(WaitAt(kOpsImages, 60s), Clock::duration::zero());
    // Other services keep their own count.
    EXPECT_EQ(WaitAt(kOpsRetrieval, 2s), Clock::duration::zero());
    // Once the low limit is older than a minute, the high one rules again.
    for (int i = 0; i < 10; ++i) {
        // Ten requests would be far over the old limit of 3, but at 63 s that value, noted at 1 s,
        // is 62 s old.
        Request(kOpsImages, 62s + i * 100ms, "idle (images=green:200)");
    }
    EXPECT_EQ(WaitAt(kOpsImages, 63s), Clock::duration::zero());
    EXPECT_EQ(PauseAt(kOpsImages, 2s), Clock::duration::zero()) << "a limit is no pause";
}

// At the limit, the minute of each request runs from when its answer came:
// the server saw the request before that, however long it was on its way,
// so the request after the limit reaches it more than a minute later.
TEST_F(OpsPacing, TheMinuteRunsFromEachAnswer) {
    constexpr auto kWay = 2300us; // from sending to the answer
    for (int i = 0; i < 20; ++i) {
        // The answers come at 2.3 ms, 102.3 ms and so on up to 1902.3 ms, twenty in all, which
        // fills the limit of 20.
        Request(kOpsImages, i * 100ms + kWay, "idle (images=green:20)");
    }
    // The first went out at 0: the 21st waits for its answer's minute.
    EXPECT_EQ(WaitAt(kOpsImages, 60s), kWay);
    EXPECT_EQ(WaitAt(kOpsImages, 60s + kWay), Clock::duration::zero());
    // The 21st request goes out at 60 s + 2.3 ms and its answer arrives another 2.3 ms later, so
    // twenty are within the minute again.
    Request(kOpsImages, 60s + kWay + kWay, "idle (images=green:20)");
    // Next to leave is the second answer, from 102.3 ms, at 60.1023 s. It is now 60.0046 s, so
    // 97.7 ms remain, which is 100 ms less one way.
    EXPECT_EQ(WaitAt(kOpsImages, 60s + kWay + kWay), 100ms - kWay);
}

TEST_F(OpsPacing, EvenlySpreadWhileRed) {
    Request(kOpsImages, 0s, "busy (images=red:600, retrieval=green:200)");
    EXPECT_EQ(WaitAt(kOpsImages, 0s), 100ms); // a minute / 600
    // The gap is measured from the last answer, so 40 ms of the 100 ms have already passed.
    EXPECT_EQ(WaitAt(kOpsImages, 40ms), 60ms);
    EXPECT_EQ(WaitAt(kOpsImages, 100ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 0s), Clock::duration::zero());
    // The spacing ends with the first answer that is no longer red, not after a minute as a low
    // limit does: otherwise another 100 ms would be due here.
    Request(kOpsImages, 1s, "idle (images=green:600)");
    EXPECT_EQ(WaitAt(kOpsImages, 1s), Clock::duration::zero());
}

TEST_F(OpsPacing, BlackWaitsOutRetryAfter) {
    // The pause runs from the time of the answer: 1500 ms from 0 leaves 1490 ms at 10 ms. It holds
    // for images alone, though the header names retrieval too.
    Request(kOpsImages, 0s, "overloaded (images=black:0, retrieval=green:200)", 1500ms);
    EXPECT_EQ(WaitAt(kOpsImages, 10ms), 1490ms);
    EXPECT_EQ(PauseAt(kOpsImages, 10ms), 1490ms);
    EXPECT_EQ(WaitAt(kOpsImages, 1500ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 10ms), Clock::duration::zero());
    // black:0 is no limit of 0: once the pause is over, requests go.
    for (int i = 0; i < 5; ++i) {
        // These requests bring no header, so the last limit seen is still the 0 of the black
        // answer; counted as a limit, it would hold each of them back.
        EXPECT_EQ(WaitAt(kOpsImages, 2s + i * 10ms), Clock::duration::zero());
        Request(kOpsImages, 2s + i * 10ms);
    }
    Request(kOpsRetrieval, 3s, "overloaded (retrieval=black:0)");
    // Black without a Retry-After still pauses, for a fixed default time.
    EXPECT_EQ(WaitAt(kOpsRetrieval, 3s), OpsPacer::kBlackWithoutRetryAfter);
    // However long OPS asks for, a pause lasts 15 minutes at most.
    Request(kOpsImages, 4s, "overloaded (images=black:0)", std::chrono::hours(1));
    // The hour is cut to 15 minutes counted from this answer at 4 s, not from the start.
    EXPECT_EQ(WaitAt(kOpsImages, 4s), 15min);
}

// A pause OPS asks for without a black service (a robot suspected, a quota
// of the minute): the service alone waits, within the same bound.
TEST_F(OpsPacing, APauseOfOneService) {
    // Suspend sets a pause directly, without an answer or header being recorded; it ends at 250
    // ms, so 200 ms are left at 50 ms.
    m_pacer.Suspend(kOpsImages, 250ms, m_start);
    EXPECT_EQ(WaitAt(kOpsImages, 50ms), 200ms);
    EXPECT_EQ(PauseAt(kOpsImages, 50ms), 200ms);
    EXPECT_EQ(WaitAt(kOpsRetrieval, 50ms), Clock::duration::zero());
    // A shorter pause does not shorten a longer one.
    m_pacer.Suspend(kOpsImages, 10ms, m_start + 100ms);
    // The second call would end at 110 ms, before the first one's 250 ms; the later end stands,
    // leaving 150 ms.
    EXPECT_EQ(WaitAt(kOpsImages, 100ms), 150ms);
    // By 1 s the earlier pause is over, so the 15 minutes seen here come from the two hours being
    // cut down.
    m_pacer.Suspend(kOpsImages, std::chrono::hours(2), m_start + 1s);
    EXPECT_EQ(PauseAt(kOpsImages, 1s), 15min);
}

} // namespace
