// The OPS stand-in over loopback: what it answers, read with the client's
// own readers of OPS's answers, and what its request log records.
#include "client/ops_errors.h"
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
#include "client/ops_throttling.h"
#include "client/ops_token.h"
#include "files/whole_pdf.h"
#include "standin/http_probe.h"
#include "support/ops_standin.h"
#include "tools/ops_standin/page_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Outcome = OpsInquiryChoice::Outcome;

const std::string kBasic = "Authorization: Basic c3RhbmRpbi1rZXk6c3RhbmRpbi1zZWNyZXQ=";
const std::vector<std::string> kForm{"Content-Type: application/x-www-form-urlencoded"};

std::vector<std::string> With(std::vector<std::string> headers, const std::string& header) {
    headers.push_back(header);
    return headers;
}

// The values of an attribute in the order the text holds them.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& name) {
    std::vector<std::string> values;
    const std::string lead = " " + name + "=\"";
    for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at)) {
        at += lead.size();
        values.push_back(text.substr(at, text.find('"', at) - at));
    }
    return values;
}

// The text of the first document-instance element whose desc is that.
std::string InstanceText(const std::string& body, const std::string& desc) {
    const std::size_t at = body.find("desc=\"" + desc + "\"");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t begin = body.rfind("<ops:document-instance", at);
    const std::size_t end = body.find("</ops:document-instance>", at);
    return body.substr(begin, end - begin);
}

class OpsStandin : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    static ProbeAnswer AskToken(const OpsStandinServer& standin, const std::string& authorization,
                                const std::string& body = "grant_type=client_credentials") {
        const HttpProbe probe("");
        return probe.Send("POST", standin.BaseUrl() + "/auth/accesstoken",
                          authorization.empty() ? kForm : With(kForm, authorization), body);
    }
    static std::string Token(const OpsStandinServer& standin) {
        const std::optional<OpsToken> token = ReadTokenAnswer(AskToken(standin, kBasic).body);
        EXPECT_TRUE(token);
        return token ? token->accessToken : std::string();
    }
    // A data call under rest-services/ with the token.
    static ProbeAnswer Data(const OpsStandinServer& standin, const std::string& token,
                            const std::string& resource,
                            const std::string& accept = "application/pdf") {
        std::vector<std::string> headers{"Accept: " + accept};
        if (!token.empty()) {
            headers.push_back("Authorization: Bearer " + token);
        }
        return HttpProbe("").Send("GET", standin.BaseUrl() + "/rest-services/" + resource, headers);
    }
    ProbeAnswer Inquiry(const std::string& reference) const {
        return Data(*s_standin, m_token, "published-data/publication/" + reference + "/images",
                    "application/xml");
    }
    ProbeAnswer Page(const std::string& link, const std::string& range) const {
        return Data(*s_standin, m_token, link + "?Range=" + range);
    }
    // The whole document the client's reader chooses for what was typed.
    OpsInquiryChoice Choice(const std::string& typed, const std::string& kindCode = "A") const {
        const OpsNumberResult number = ReadOpsNumber(typed, kindCode);
        EXPECT_TRUE(number.number) << typed;
        const ProbeAnswer answer = Inquiry(number.number->InquiryReference());
        return ChooseFullDocument(answer.body, *number.number);
    }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    std::string m_token = Token(*s_standin);
};

TEST_F(OpsStandin, TheTokenEndpointChecksTheKeyAndSecret) {
    const ProbeAnswer good = AskToken(*s_standin, kBasic);
    EXPECT_EQ(good.status, 200);
    const std::optional<OpsToken> token = ReadTokenAnswer(good.body);
    ASSERT_TRUE(token) << good.body;
    EXPECT_EQ(token->expiresIn, std::chrono::seconds(1199));
    EXPECT_NE(good.body.find("\"expires_in\" : \"1199\""), std::string::npos); // a string

    struct Refused {
        std::string authorization;
        std::string body;
        long status;
        const char* message;
    };
    const std::array<Refused, 4> kRefused{{
        {"Authorization: Basic c3RhbmRpbi1rZXk6d3Jvbmc=", "grant_type=client_credentials", 401,
         "ClientId is Invalid"},
        {"", "grant_type=client_credentials", 401, "Client identifier is required"},
        {"Authorization: Bearer " + token->accessToken, "grant_type=client_credentials", 401,
         "ClientId is Invalid"},
        {kBasic, "grant_type=password", 400, "Invalid grant_type"},
    }};
    for (const auto& [authorization, body, status, message] : kRefused) {
        const ProbeAnswer answer = AskToken(*s_standin, authorization, body);
        EXPECT_EQ(answer.status, status) << authorization;
        const std::optional<OpsError> error = ReadOpsError(answer.body);
        ASSERT_TRUE(error) << answer.body;
        EXPECT_EQ(error->message, message);
    }
    EXPECT_EQ(ClassifyOpsAnswer(401, AskToken(*s_standin, "").body, ""),
              OpsAnswerKind::CredentialsRefused);
}

// The token answer as OPS gives it: token_type BearerToken, every field of
// OPS's own (the product list also as an array), read by the client.
TEST_F(OpsStandin, TheTokenAnswerHasOpsFields) {
    const ProbeAnswer answer = AskToken(*s_standin, kBasic);
    EXPECT_EQ(answer.HeaderValue("Content-Type"), "application/json");
    EXPECT_NE(answer.body.find("\"token_type\" : \"BearerToken\""), std::string::npos);
    EXPECT_NE(answer.body.find("\"api_product_list_json\" : [ \"ops-prod\" ]"), std::string::npos);
    for (const char* field :
         {"refresh_token_expires_in", "api_product_list", "api_product_list_json",
          "organization_name", "developer.email", "token_type", "issued_at", "client_id",
          "access_token", "application_name", "scope", "expires_in", "refresh_count", "status"}) {
        EXPECT_NE(answer.body.find("\"" + std::string(field) + "\" : "), std::string::npos)
            << field;
    }
    EXPECT_NE(answer.body.find("\"status\" : \"approved\""), std::string::npos);
    EXPECT_TRUE(ReadTokenAnswer(answer.body)) << answer.body;
}

// The gateway answers before the service: no X-API, no throttling, and
// the challenges OPS sends with a refused key and a lapsed token.
TEST_F(OpsStandin, GatewayAnswersCarryNoServiceHeaders) {
    const std::string inquiry = "published-data/publication/epodoc/JP2000123456/images";
    struct GatewayCase {
        const char* what;
        ProbeAnswer answer;
        long status;
        const char* challenge; // WWW-Authenticate, up to its first comma
    };
    const std::vector<GatewayCase> kAnswers{
        {"a token", AskToken(*s_standin, kBasic), 200, ""},
        {"a wrong secret", AskToken(*s_standin, "Authorization: Basic c3RhbmRpbi1rZXk6d3Jvbmc="),
         401, "Basic"},
        {"no credentials", AskToken(*s_standin, ""), 401, "Basic"},
        {"a lapsed token", Data(*s_standin, "made-up", inquiry, "application/xml"), 400,
         "Bearer realm=\"null\""},
    };
    for (const auto& [what, answer, status, challenge] : kAnswers) {
        EXPECT_EQ(answer.status, status) << what;
        EXPECT_FALSE(answer.HasHeaderNamed("X-API")) << what;
        EXPECT_FALSE(answer.HasHeaderNamed("X-Throttling-Control")) << what;
        const std::string value = answer.HeaderValue("WWW-Authenticate");
        EXPECT_EQ(value.substr(0, value.find(',')), challenge) << what;
    }
    const ProbeAnswer& lapsed = kAnswers.back().answer;
    EXPECT_EQ(lapsed.HeaderValue("WWW-Authenticate")
                  .rfind("Bearer realm=\"null\",error=\"invalid_token\",", 0),
              0u);
    EXPECT_EQ(lapsed.body.rfind("<error><code>400</code><message>invalid_access_token</message>"
                                "<description>Access token is invalid</description></error>\t",
                                0),
              0u)
        << lapsed.body;
    EXPECT_EQ(ClassifyOpsAnswer(lapsed.status, lapsed.body, ""), OpsAnswerKind::InvalidToken);
    // The service's own answers carry them.
    const ProbeAnswer served = Data(*s_standin, m_token, inquiry, "application/xml");
    EXPECT_EQ(served.HeaderValue("X-API"), "ops-v3.2");
    EXPECT_TRUE(served.HasHeaderNamed("X-Throttling-Control"));
}

// Only the forms OPS's answers are recorded for; any other is a bad query,
// which no client can take for a document that does not exist.
TEST_F(OpsStandin, OnlyTheRequestFormsOpsIsKnownToAnswer) {
    struct FormCase {
        const char* reference;
        long status;
    };
    constexpr std::array<FormCase, 12> kForms{{
        {"epodoc/EP1000000.A1", 200},
        {"epodoc/EP1000000", 200},
        {"epodoc/JPH0912345.B", 200},
        {"docdb/EP1000000.A1", 200},
        {"docdb/EP1000000A1", 200},
        {"docdb/WO2010050748.A2", 200},
        {"epodoc/EP1000000A1", 400},
        {"epodoc/JP2000123456A", 400},
        {"docdb/EP.1000000.A1", 400},
        {"docdb/EP1000000", 400},
        {"epodoc/EP.1000000.A1", 400},
        {"original/EP1000000A1", 400},
    }};
    for (const auto& [reference, status] : kForms) {
        const ProbeAnswer answer = Inquiry(reference);
        EXPECT_EQ(answer.status, status) << reference;
        if (status != 200) {
            const std::optional<OpsError> fault = ReadOpsError(answer.body);
            ASSERT_TRUE(fault) << reference;
            EXPECT_EQ(fault->code, "CLIENT.InvalidQuery") << reference;
            EXPECT_EQ(ClassifyOpsAnswer(answer.status, answer.body, ""), OpsAnswerKind::Failed)
                << reference;
        }
    }
    // The kind after the dot is the publication asked for.
    const std::vector<std::string> links =
        AttributeValues(Inquiry("epodoc/EP1000000.B1").body, "link");
    EXPECT_NE(
        std::find(links.begin(), links.end(), "published-data/images/EP/1000000/B1/fullimage"),
        links.end());
    EXPECT_EQ(
        std::find(links.begin(), links.end(), "published-data/images/EP/1000000/A1/fullimage"),
        links.end());
}

TEST_F(OpsStandin, DataCallsWantALiveToken) {
    const std::string inquiry = "published-data/publication/epodoc/JP2000123456/images";
    const ProbeAnswer anonymous = Data(*s_standin, "", inquiry);
    EXPECT_EQ(anonymous.status, 403);
    EXPECT_EQ(anonymous.HeaderValue("X-Rejection-Reason"), "AnonymousQuotaPerDay");
    const ProbeAnswer unknown = Data(*s_standin, "made-up", inquiry);
    EXPECT_EQ(ClassifyOpsAnswer(unknown.status, unknown.body, ""), OpsAnswerKind::InvalidToken);
    EXPECT_EQ(unknown.status, 400);

    // A token lapses when its time is up, or after its calls.
    const OpsStandinServer shortLived({"--token-seconds", "1"});
    const std::string lapsing = Token(shortLived);
    EXPECT_NE(AskToken(shortLived, kBasic).body.find("\"expires_in\" : \"1\""), std::string::npos);
    EXPECT_EQ(Data(shortLived, lapsing, inquiry).status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const ProbeAnswer lapsed = Data(shortLived, lapsing, inquiry);
    EXPECT_EQ(ClassifyOpsAnswer(lapsed.status, lapsed.body, ""), OpsAnswerKind::InvalidToken);

    const OpsStandinServer counted({"--token-calls", "2"});
    const std::string twice = Token(counted);
    EXPECT_EQ(Data(counted, twice, inquiry).status, 200);
    EXPECT_EQ(Data(counted, twice, inquiry).status, 200);
    EXPECT_EQ(Data(counted, twice, inquiry).status, 400);
    EXPECT_EQ(Data(counted, Token(counted), inquiry).status, 200);
}

// As OPS lists them: the whole document first, then the drawings, then the
// clipping (images too); the whole document's sections with their pages.
// The client's choice does not rest on that order (its reader's tests).
TEST_F(OpsStandin, InquiriesListTheirInstancesAsOpsDoes) {
    const ProbeAnswer first = Inquiry("epodoc/JP2000123456");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.HeaderValue("Content-Type"), "application/xml;charset=utf-8");
    const std::size_t style =
        first.body.find("<?xml-stylesheet type=\"text/xsl\" href=\"/3.2/style/pub-inquiry.xsl\"?>");
    EXPECT_LT(style, first.body.find("<ops:world-patent-data"));
    EXPECT_EQ(AttributeValues(first.body, "desc"),
              (std::vector<std::string>{"FullDocument", "Drawing", "FirstPageClipping",
                                        "JapaneseAbstract", "FullDocument"}));
    // A family member's whole document comes along.
    EXPECT_EQ(AttributeValues(first.body, "link").back(),
              "published-data/images/WO/2000123456/A1/fullimage");
    const std::string clipping = InstanceText(first.body, "FirstPageClipping");
    for (const char* format : {"application/pdf", "image/jpeg", "image/png"}) {
        EXPECT_NE(clipping.find(std::string(">") + format + "<"), std::string::npos) << format;
    }
    const std::string whole = InstanceText(first.body, "FullDocument");
    EXPECT_EQ(AttributeValues(whole, "name"),
              (std::vector<std::string>{"ABSTRACT", "BIBLIOGRAPHY", "CLAIMS", "DESCRIPTION",
                                        "DRAWINGS", "SEARCH_REPORT"}));
    EXPECT_EQ(AttributeValues(whole, "start-page"),
              (std::vector<std::string>{"1", "1", "2", "2", "3", "3"}));

    struct ChoiceCase {
        const char* typed;
        const char* kindCode;
        Outcome outcome;
        const char* link; // of the whole document chosen
        int pages;
    };
    constexpr std::array<ChoiceCase, 12> kChoices{{
        {"2000-123456", "A", Outcome::Found, "JP/2000123456/A/fullimage", 3},
        {"H09-012345", "A1", Outcome::Found, "JP/H0912345/A/fullimage", 3},
        {"H09-012345", "C", Outcome::Found, "JP/H0912345/B2/fullimage", 2},
        {"H09-012345", "U1", Outcome::Found, "JP/H0912345/U/fullimage", 1},
        {"H09-012345", "Y", Outcome::Found, "JP/H0912345/Y2/fullimage", 2},
        {"2500001", "B", Outcome::Found, "JP/2500001/B2/fullimage", 2},
        {"2500001", "U", Outcome::NoFullDocument, "", 0},
        {"EP.1000000.B1", "A", Outcome::Found, "EP/1000000/B1/fullimage", 2},
        {"JPH0912345B", "A", Outcome::Found, "JP/H0912345/B2/fullimage", 2},
        {"2099-000001", "A", Outcome::NoFullDocument, "", 0},
        {"2099-000002", "A", Outcome::Found, "JP/2099000002/A/fullimage", 1},
        {"2099-000003", "A", Outcome::Found, "JP/2099000003/A0/fullimage", 3},
    }};
    for (const auto& [typed, kindCode, outcome, link, pages] : kChoices) {
        const OpsInquiryChoice choice = Choice(typed, kindCode);
        ASSERT_EQ(choice.outcome, outcome) << typed << " " << kindCode;
        if (outcome == Outcome::Found) {
            EXPECT_EQ(choice.document.link, std::string("published-data/images/") + link);
            EXPECT_EQ(choice.document.pages, pages);
        }
    }

    const ProbeAnswer missing = Inquiry("epodoc/JP2099000404");
    EXPECT_EQ(ClassifyOpsAnswer(missing.status, missing.body, ""), OpsAnswerKind::NotFound);
    const ProbeAnswer quota = Inquiry("epodoc/JP2099000403");
    EXPECT_EQ(quota.status, 403);
    EXPECT_EQ(quota.HeaderValue("X-Rejection-Reason"), "IndividualQuotaPerHour");
}

TEST_F(OpsStandin, PagesOneByOne) {
    const std::string link = "published-data/images/JP/2000123456/A/fullimage";
    std::set<std::string> tags;
    for (int page = 1; page <= 3; ++page) {
        const ProbeAnswer answer = Page(link, std::to_string(page));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.HeaderValue("Content-Type"), "application/pdf");
        EXPECT_TRUE(IsWholePdf(answer.body, answer.body));
        EXPECT_EQ(answer.body, OnePagePdf(PageLabel("JP2000123456", "A", page, 3)));
        EXPECT_EQ(answer.HeaderValue("Content-Disposition"),
                  "attachment; filename=JP2000123456_" + std::to_string(page) + ".pdf");
        tags.insert(answer.HeaderValue("ETag"));
    }
    // A quoted tag of each page's own bytes.
    EXPECT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags.count(Page(link, "2").HeaderValue("ETag")), 1u);
    EXPECT_EQ(tags.begin()->front(), '"');
    // "1-3" is answered with page 3, as OPS does.
    EXPECT_EQ(Page(link, "1-3").body, OnePagePdf(PageLabel("JP2000123456", "A", 3, 3)));
    // ".pdf" after the link stands for the Accept header.
    EXPECT_EQ(Data(*s_standin, m_token, link + ".pdf?Range=2", "*/*").status, 200);
    EXPECT_EQ(Data(*s_standin, m_token, link + "?Range=2", "*/*").status, 400);
    // The family member's pages are its own.
    EXPECT_EQ(Page("published-data/images/WO/2000123456/A1/fullimage", "4").body,
              OnePagePdf(PageLabel("WO2000123456", "A1", 4, 4)));

    for (const auto& [target, why] : std::vector<std::pair<std::string, const char*>>{
             {link, "no Range"},
             {link + "?Range=0", "page 0"},
             {link + "?Range=4", "beyond the last page"},
             {"published-data/images/JP/2099000003/A/fullimage?Range=1",
              "the kind asked, not linked"},
             {"published-data/images/JP/2099000404/A/fullimage?Range=1", "a missing document"},
         }) {
        const ProbeAnswer answer = Data(*s_standin, m_token, target);
        EXPECT_EQ(ClassifyOpsAnswer(answer.status, answer.body, ""), OpsAnswerKind::NotFound)
            << why;
    }
}

TEST_F(OpsStandin, FlakyPagesQuotasAndBlack) {
    const std::string busy = "published-data/images/JP/2099520001/A/fullimage";
    for (int ask = 0; ask < 2; ++ask) {
        const ProbeAnswer answer = Page(busy, "2");
        EXPECT_EQ(answer.status, 503);
        EXPECT_EQ(ClassifyOpsAnswer(answer.status, answer.body, ""), OpsAnswerKind::ServerBusy);
    }
    EXPECT_EQ(Page(busy, "2").status, 200);
    EXPECT_EQ(Page(busy, "1").status, 200);

    const std::string cut = "published-data/images/JP/2099610001/A/fullimage";
    EXPECT_EQ(Page(cut, "2").code, CURLE_PARTIAL_FILE);
    const ProbeAnswer whole = Page(cut, "2");
    EXPECT_EQ(whole.code, CURLE_OK);
    EXPECT_TRUE(IsWholePdf(whole.body, whole.body));

    // A quota answer as recorded: text/xml, the fair-use page named, no
    // throttling header.
    const ProbeAnswer quota = Page("published-data/images/JP/2099000413/A/fullimage", "2");
    EXPECT_EQ(quota.status, 403);
    EXPECT_EQ(ClassifyOpsAnswer(quota.status, quota.body, quota.HeaderValue("X-Rejection-Reason")),
              OpsAnswerKind::QuotaExceeded);
    EXPECT_EQ(quota.HeaderValue("X-Rejection-Reason"), "RegisteredQuotaPerWeek");
    EXPECT_EQ(quota.HeaderValue("Content-Type"), "text/xml");
    EXPECT_EQ(quota.HeaderValue("X-Throttling-Control"), "");
    EXPECT_NE(quota.body.find("</message><moreInfo>https://www.epo.org/"), std::string::npos)
        << quota.body;
    ASSERT_TRUE(ReadOpsError(quota.body));

    // Black for the first N requests of page 1: 403 ThrottlingControlQuota,
    // images=black:0, Retry-After in milliseconds; then the page.
    const std::string blackLink = "published-data/images/JP/2099820001/A/fullimage";
    for (int ask = 0; ask < 2; ++ask) {
        const ProbeAnswer black = Page(blackLink, "1");
        EXPECT_EQ(black.status, 403);
        EXPECT_EQ(black.HeaderValue("X-Rejection-Reason"), "ThrottlingControlQuota");
        EXPECT_EQ(black.HeaderValue("Retry-After"), "200");
        EXPECT_EQ(black.HeaderValue("X-Throttling-Control"),
                  "overloaded (images=black:0, inpadoc=green:30, other=green:1000, "
                  "retrieval=green:50, search=green:5)");
        EXPECT_EQ(
            ClassifyOpsAnswer(black.status, black.body, black.HeaderValue("X-Rejection-Reason")),
            OpsAnswerKind::Paused);
    }
    EXPECT_EQ(Page(blackLink, "1").status, 200);
    EXPECT_EQ(Page(blackLink, "2").status, 200);

    // The other pauses: a robot suspected, a per-minute quota.
    const ProbeAnswer robot = Page("published-data/images/JP/2099000801/A/fullimage", "1");
    EXPECT_EQ(robot.status, 403);
    EXPECT_EQ(robot.HeaderValue("Retry-After"), "200");
    EXPECT_EQ(ClassifyOpsAnswer(robot.status, robot.body, ""), OpsAnswerKind::Paused);
    const ProbeAnswer minute = Page("published-data/images/JP/2099000802/A/fullimage", "1");
    EXPECT_EQ(minute.HeaderValue("X-Rejection-Reason"), "AnonymousQuotaPerMinute");
    EXPECT_EQ(minute.HeaderValue("Retry-After"), "");
    EXPECT_EQ(ClassifyOpsAnswer(minute.status, minute.body, "AnonymousQuotaPerMinute"),
              OpsAnswerKind::Paused);
    EXPECT_EQ(
        Page("published-data/images/JP/2099000803/A/fullimage", "1").HeaderValue("Retry-After"),
        "3600000");
}

// As recorded: the services in alphabetical order, one group, the same
// from one answer to the next, with the limits of OPS's state.
TEST_F(OpsStandin, TheThrottlingHeaderAsRecorded) {
    for (int i = 0; i < 5; ++i) {
        const ProbeAnswer answer = Inquiry("epodoc/JP2000123456");
        EXPECT_EQ(answer.HeaderValue("X-API"), "ops-v3.2");
        EXPECT_EQ(answer.HeaderValue("X-Throttling-Control"),
                  "idle (images=green:200, inpadoc=green:60, other=green:1000, "
                  "retrieval=green:200, search=green:30)");
    }
    const ProbeAnswer red = Inquiry("epodoc/JP2099000777");
    EXPECT_EQ(red.HeaderValue("X-Throttling-Control"),
              "busy (images=red:100, inpadoc=green:45, other=green:1000, retrieval=green:100, "
              "search=green:15)");
    const auto throttling = ReadThrottlingControl(red.HeaderValue("X-Throttling-Control"));
    ASSERT_TRUE(throttling);
    EXPECT_EQ(throttling->services.size(), 5u);
}

TEST_F(OpsStandin, TheLogRecordsEachRequest) {
    const OpsStandinServer standin;
    const std::string token = Token(standin);
    Data(standin, token, "published-data/images/JP/2000123456/A/fullimage?Range=1");
    const std::vector<OpsRequestRecord> requests = standin.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/3.2/auth/accesstoken");
    EXPECT_EQ(requests[0].authorization, kBasic.substr(sizeof "Authorization: " - 1));
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "grant_type=client_credentials");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target,
              "/3.2/rest-services/published-data/images/JP/2000123456/A/fullimage?Range=1");
    EXPECT_EQ(requests[1].authorization, "Bearer " + token);
    EXPECT_EQ(requests[1].accept, "application/pdf");
    EXPECT_EQ(requests[1].status, 200);
    EXPECT_LE(requests[0].ms, requests[1].ms);
}

} // namespace
