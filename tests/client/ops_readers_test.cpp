// Reading OPS's answers: the image inquiry and the choice of the whole
// document, the error bodies, the quota, the token, and the throttling
// header with the pacing it asks for.
#include "client/ops_errors.h"
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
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

// Feeds OPS answers, from fixture files or built in place, to the functions that read them and
// checks the values or the kind of failure they report. Inquiry answers are matched against a
// number made by ReadOpsNumber, so those tests depend on that parser too. Error bodies are judged
// together with the HTTP status and the rejection text. The token keeper and the pacer hold state
// between calls but are given each time as an argument, so expiry and waiting are tested without
// sleeping, and the order of the recorded calls matters.
std::string Fixture(const std::string& name) {
    return Sandbox::ReadFile(std::string(QUILLMERE_OPS_FIXTURES) + "/" + name);
}

// ASSERT_TRUE needs a function returning void, so a refusal is only recorded here. The empty
// number then stands in, which avoids reading an optional without a value.
OpsNumber Number(const char* typed, const char* kindCode = "A") {
    OpsNumberResult result = ReadOpsNumber(typed, kindCode);
    EXPECT_TRUE(result.number) << typed << ": " << result.refusal;
    return result.number.value_or(OpsNumber{});
}

// The arguments go into the XML unescaped, so they must not contain quotes or markup. The page
// count is text so that malformed counts can be tried as well.
std::string Instance(const std::string& desc, const std::string& link, const std::string& pages,
                     const std::string& format = "application/pdf") {
    return "<ops:document-instance desc=\"" + desc + "\" link=\"" + link + "\" number-of-pages=\"" +
           pages + "\"><ops:document-format-options><ops:document-format>" + format +
           "</ops:document-format></ops:document-format-options></ops:document-instance>";
}

// An empty list still gives a complete answer with an empty result, which must read as no document
// rather than as a broken answer.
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
    // next_permutation stops after the last order in sorting sequence, so the loop must start from
    // the sorted one to visit all 24 orders of the four instances.
    std::sort(instances.begin(), instances.end());
    do {
        const OpsInquiryChoice each = ChooseFullDocument(Inquiry(instances), Number("2000-123456"));
        ASSERT_EQ(each.outcome, Outcome::Found);
        EXPECT_EQ(each.document.link, "published-data/images/JP/2000123456/A/fullimage");
        // The same answer, asked for with a row of kind B, must yield the B2 document. The choice
        // thus follows the wanted letter and not the position.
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
    // A kind typed with the number does not exclude others: C1 still yields A0. A row's kind is
    // stricter, as the next test shows, where U finds nothing in an answer that has an A document.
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
        // The link must belong to the same instance as the reported kind, so a mix of two
        // instances fails here.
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
    // The first inquiry test finds a whole document of kind A in this fixture, so it is the wanted
    // U alone that leaves nothing to choose.
    EXPECT_EQ(ChooseFullDocument(Fixture("inquiry_jp_a.xml"), Number("2000-123456", "U")).outcome,
              Outcome::NoFullDocument);
    EXPECT_EQ(ChooseFullDocument(Inquiry({}), Number("2000-123456")).outcome,
              Outcome::NoFullDocument);
}

TEST(OpsInquiry, BrokenAnswersAreUnreadable) {
    const std::string own = "published-data/images/JP/2000123456/A/";
    // The last six are well-formed and name the right number and kind, but one attribute is
    // unusable. A page count must be a positive whole number without trailing characters and below
    // 100000. A link that climbs with dots, adds a query or contains a percent escape makes the
    // answer unreadable instead of being skipped as no document.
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
    const std::optional<OpsError> fault = ReadOpsError(Fixture("fault_not_found.xml"));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->code, "SERVER.EntityNotFound");
    EXPECT_EQ(fault->message, "No results found");
    const std::optional<OpsError> error = ReadOpsError(Fixture("error_invalid_token.xml"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, "400");
    EXPECT_EQ(error->message, "invalid_access_token");
    // The HTML parses as XML but is no OPS error, so it gives no value, just like text that is not
    // XML.
    EXPECT_FALSE(ReadOpsError("<html>Not Found</html>"));
    EXPECT_FALSE(ReadOpsError("no XML"));

    const std::string busy = "<fault xmlns=\"http://ops.epo.org\"><code>SERVER."
                             "LimitedServerResources</code><message>Please request again "
                             "later</message></fault>";
    const std::string quota = "<error><code>403</code><message>This request has been rejected "
                              "due to the violation of Fair Use policy</message></error>";
    struct AnswerCase {
        long status;
        std::string body;
        const char* rejection;
        OpsAnswerKind kind;
    };
    // Status alone is not enough: 404 means NotFound only with OPS's own fault, and 400 means
    // InvalidToken only with that message. The two 403 rows share one body, so the rejection text
    // decides between QuotaExceeded and Failed. A 503 means ServerBusy even with an empty body.
    const std::vector<AnswerCase> kAnswers{
        {200, "<ops:world-patent-data/>", "", OpsAnswerKind::Success},
        {404, Fixture("fault_not_found.xml"), "", OpsAnswerKind::NotFound},
        {404, "<html>Not Found</html>", "", OpsAnswerKind::Failed},
        {400, Fixture("error_invalid_token.xml"), "", OpsAnswerKind::InvalidToken},
        {400, "<fault xmlns=\"http://ops.epo.org\"><code>CLIENT.InvalidQuery</code></fault>", "",
         OpsAnswerKind::Failed},
        {403, quota, "IndividualQuotaPerHour", OpsAnswerKind::QuotaExceeded},
        {403, quota, "", OpsAnswerKind::Failed},
        {503, busy, "", OpsAnswerKind::ServerBusy},
        {503, "", "", OpsAnswerKind::ServerBusy},
        {500, "<html>Internal Server Error</html>", "", OpsAnswerKind::Failed},
        {401, "<error><code>401</code><message>ClientId is Invalid</message></error>", "",
         OpsAnswerKind::CredentialsRefused},
    };
    for (const auto& [status, body, rejection, kind] : kAnswers) {
        EXPECT_EQ(ClassifyOpsAnswer(status, body, rejection), kind) << status << " " << body;
    }
}

TEST(OpsErrors, TheQuotaMessageSaysWhenToTryAgain) {
    // The leading space is dropped: the message below shows the name directly after its bracket.
    const OpsQuota hourly = ReadOpsQuota(" IndividualQuotaPerHour");
    EXPECT_EQ(hourly.window, 1h);
    EXPECT_EQ(OpsQuotaMessage("2000-123456", hourly),
              "2000-123456 Failed to download, the EPO's fair-use limit stopped the job: the "
              "hourly quota (about 450 MB an hour) (IndividualQuotaPerHour) is used up; try "
              "again in an hour.");
    EXPECT_EQ(ReadOpsQuota("RegisteredQuotaPerWeek").window, std::chrono::hours(24 * 7));
    // An unknown quota has no known window, so the advice is just to try later. Its name is cut
    // down to letters and digits before it is shown: the markup, line break, colon and space
    // vanish and OddbX1 remains.
    const std::string unknown = OpsQuotaMessage("2000-123456", ReadOpsQuota("Odd<b>\r\nX: 1"));
    EXPECT_NE(unknown.find("a fair-use quota (OddbX1) is used up; try again later."),
              std::string::npos)
        << unknown;
}

TEST(OpsToken, AnswersOfTheTokenEndpoint) {
    const std::optional<OpsToken> token = ReadTokenAnswer(Fixture("token.json"));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken, "rT1jLi2oL4TMPPOLULerzxg");
    EXPECT_EQ(token->expiresIn, 1199s);
    // The lifetime may be a JSON number or a string of digits, and both must give the same
    // seconds. The line after this case shows that the token type may be left out.
    const std::optional<OpsToken> number =
        ReadTokenAnswer(R"({"access_token":"abc","token_type":"Bearer","expires_in":1199})");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->expiresIn, 1199s);
    EXPECT_TRUE(ReadTokenAnswer(R"({"access_token":"abc","expires_in":"20"})"));

    // Both the token and a lifetime are required. The lifetime must be a positive whole number
    // within range, so 0, 12a, -5, 1.5 and 99999999999 are refused. The token must be a non-empty
    // string without spaces or line breaks; in these raw strings \r\n is a JSON escape that
    // becomes a real line break when parsed. A type that is given must fit, and mac does not.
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
    const OpsTokenKeeper::Clock::time_point start{};
    OpsTokenKeeper keeper;
    EXPECT_FALSE(keeper.TokenAt(start));
    keeper.Keep({"first", 1199s}, start);
    // The token is given out until 60 seconds before its end: 1199 - 60 = 1139, so 1138 still gets
    // it and 1139 does not.
    EXPECT_EQ(keeper.TokenAt(start + 1138s), "first");
    EXPECT_FALSE(keeper.TokenAt(start + 1139s)); // a minute before its end
    // The new life counts from the time passed with it, not from the first token's start.
    keeper.Keep({"second", 1199s}, start + 1139s);
    EXPECT_EQ(keeper.TokenAt(start + 1140s), "second");
    // Forgetting drops the token at once, although by its lifetime it would still be good.
    keeper.Forget();
    EXPECT_FALSE(keeper.TokenAt(start + 1140s));
    // A short life is renewed after half of it.
    keeper.Keep({"short", 4s}, start);
    EXPECT_EQ(keeper.TokenAt(start + 1s), "short");
    // A margin of 60 seconds would leave a 4-second token no use at all, so half its life applies:
    // it is given at 1 second and no longer at 2.
    EXPECT_FALSE(keeper.TokenAt(start + 2s));
}

TEST(OpsThrottling, TheHeader) {
    const auto read = ReadThrottlingControl(
        "idle (retrieval=green:200, search=yellow:20, inpadoc=red:30, images=black:0, "
        "images=green:200, other=green:1000)");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->state, "idle");
    // Six entries are listed and one is dropped. The rest keep the header's order, which the
    // indexes below rely on: retrieval is 0, search 1 and inpadoc 2.
    ASSERT_EQ(read->services.size(), 5u); // the limit 0 does not read
    EXPECT_EQ(read->services[1].service, "search");
    EXPECT_EQ(read->services[1].colour, OpsColour::Yellow);
    EXPECT_EQ(read->services[1].limit, 20);
    EXPECT_EQ(read->services[2].colour, OpsColour::Red);

    // Two header values joined by a comma: only the first group counts. Images therefore has the
    // limit 50 from busy, not 1 from overloaded, and there are two services instead of four.
    const auto twice = ReadThrottlingControl("busy (images=red:50, retrieval=green:100), "
                                             "overloaded (images=black:1, retrieval=black:1)");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->state, "busy");
    ASSERT_EQ(twice->services.size(), 2u);
    EXPECT_EQ(twice->services[0].service, "images");
    EXPECT_EQ(twice->services[0].limit, 50);

    // An entry that cannot be read is skipped, but a header left without a single readable entry
    // gives no value. That is why an unknown colour or a limit such as 2x fails here as the sole
    // entry.
    for (const char* broken : {"", "idle", "idle ()", "idle (images=purple:20)",
                               "idle (images=green:)", "idle (images=green:2x)", "idle (images"}) {
        EXPECT_FALSE(ReadThrottlingControl(broken)) << broken;
    }
}

// Keeps one pacer and a fixed start, so that a test can state its times as offsets. A request is
// recorded first and the wait asked for afterwards; asking does not count as a request.
class OpsPacing : public ::testing::Test {
protected:
    using Clock = OpsPacer::Clock;

    // The answer arrives 10 ms after the request. The two times matter separately: the count per
    // minute runs from the sending, Retry-After from the answer.
    void Request(const char* service, Clock::duration at, const char* header = nullptr,
                 std::optional<std::chrono::milliseconds> retryAfter = std::nullopt) {
        const std::optional<OpsThrottling> throttling =
            header != nullptr ? ReadThrottlingControl(header) : std::nullopt;
        m_pacer.Record(service, m_start + at, throttling, retryAfter, m_start + at + 10ms);
    }
    Clock::duration WaitAt(const char* service, Clock::duration at) const {
        return m_pacer.WaitBefore(service, m_start + at);
    }

    // An hour past the clock's zero, so a default time point lies well outside the last minute.
    Clock::time_point m_start = Clock::time_point{} + 1h;
    OpsPacer m_pacer;
};

TEST_F(OpsPacing, NoWaitWhenNothingAsksForOne) {
    EXPECT_EQ(WaitAt(kOpsImages, 0s), Clock::duration::zero());
    for (int i = 0; i < 50; ++i) {
        Request(kOpsImages, i * 10ms);
        // The header also gives images a limit of 200. Fifty requests in half a second stay below
        // it for both services, and yellow by itself asks for no wait.
        Request(kOpsRetrieval, i * 10ms, "idle (images=green:200, retrieval=yellow:200)");
    }
    EXPECT_EQ(WaitAt(kOpsImages, 500ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 500ms), Clock::duration::zero());
}

TEST_F(OpsPacing, AtMostTheLowestLimitOfTheLastMinute) {
    Request(kOpsImages, 0s, "idle (images=green:200)");
    Request(kOpsImages, 1s, "idle (images=green:3)"); // another server's count
    Request(kOpsImages, 2s, "idle (images=green:200)");
    // Three requests in the minute: the fourth waits until the first is a
    // minute old.
    EXPECT_EQ(WaitAt(kOpsImages, 2s), 58s);
    // The first request was sent at 0 s and leaves the minute at 60 s, so 30 s remain. At exactly
    // 60 s only two requests are left against the limit of 3, and the wait is zero.
    EXPECT_EQ(WaitAt(kOpsImages, 30s), 30s);
    EXPECT_EQ(WaitAt(kOpsImages, 60s), Clock::duration::zero());
    // Other services keep their own count.
    EXPECT_EQ(WaitAt(kOpsRetrieval, 2s), Clock::duration::zero());
    // Once the low limit is older than a minute, the high one rules again.
    for (int i = 0; i < 10; ++i) {
        Request(kOpsImages, 62s + i * 100ms, "idle (images=green:200)");
    }
    // The limit of 3 came at about 1 s and is now 62 s old. Were it still in force, the ten
    // requests sent from 62 s on would exceed it; against 200 they do not.
    EXPECT_EQ(WaitAt(kOpsImages, 63s), Clock::duration::zero());
}

TEST_F(OpsPacing, EvenlySpreadWhileRed) {
    Request(kOpsImages, 0s, "busy (images=red:600, retrieval=green:200)");
    EXPECT_EQ(WaitAt(kOpsImages, 0s), 100ms); // a minute / 600
    // The gap is measured from the sending at 0 s, so after 40 ms of the 100 ms there are 60 left.
    EXPECT_EQ(WaitAt(kOpsImages, 40ms), 60ms);
    EXPECT_EQ(WaitAt(kOpsImages, 100ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 0s), Clock::duration::zero());
    // A green answer ends the even spacing at once; two requests are then far below the limit of
    // 600.
    Request(kOpsImages, 1s, "idle (images=green:600)");
    EXPECT_EQ(WaitAt(kOpsImages, 1s), Clock::duration::zero());
}

TEST_F(OpsPacing, BlackWaitsOutRetryAfter) {
    Request(kOpsImages, 0s, "overloaded (images=black:200, retrieval=green:200)", 1500ms);
    // The 1500 ms start with the answer at 10 ms, so the service is held until 1510 ms. Retrieval,
    // green in the same header, is not held.
    EXPECT_EQ(WaitAt(kOpsImages, 10ms), 1500ms);
    EXPECT_EQ(WaitAt(kOpsImages, 1510ms), Clock::duration::zero());
    EXPECT_EQ(WaitAt(kOpsRetrieval, 10ms), Clock::duration::zero());
    Request(kOpsRetrieval, 2s, "overloaded (retrieval=black:200)");
    // Without a Retry-After the pacer's own constant applies, again counted from the answer, here
    // at 2.01 s.
    EXPECT_EQ(WaitAt(kOpsRetrieval, 2s + 10ms), OpsPacer::kBlackWithoutRetryAfter);
}

} // namespace
