#include "tools/ops_standin/ops_service.h"

#include "tools/ops_standin/hostile_bodies.h"
#include "tools/ops_standin/ops_bodies.h"
#include "tools/ops_standin/ops_catalogue.h"
#include "tools/ops_standin/page_pdf.h"

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

constexpr char kBase[] = "/3.2/";
constexpr char kTokenPath[] = "auth/accesstoken";
constexpr char kRestPrefix[] = "rest-services/";
constexpr char kInquiryPrefix[] = "published-data/publication/";
constexpr char kInquirySuffix[] = "/images";
constexpr char kFairUse[] =
    "This request has been rejected due to the violation of Fair Use policy";
constexpr char kFairUsePage[] = "https://www.epo.org/en/searching-for-patents/data/fair-use";
constexpr std::size_t kLoggedBody = 200;
// A dripping page: 2 KiB a second, a minute in all.
constexpr std::size_t kDripPieceBytes = 2048;
constexpr std::size_t kDripPageBytes = 60 * kDripPieceBytes;
// The pieces of a slow document's pages.
constexpr std::size_t kPieceBytes = 256;

// What "Basic CREDENTIALS" carries, decoded; nothing when it is no Basic
// header or no well-formed base64. Decoded here rather than compared with an
// encoding of our own, so that the client's encoding is checked against the
// standard, not against the same code.
std::optional<std::string> BasicCredentials(const std::string& authorization) {
    constexpr std::string_view kBasic = "Basic ";
    if (authorization.rfind(kBasic, 0) != 0) {
        return std::nullopt;
    }
    std::string text = authorization.substr(kBasic.size());
    // For text of nothing but '=' find_last_not_of gives npos, and npos + 1 wraps to 0, so all of
    // it counts as padding and the test below refuses it.
    const std::size_t padding = text.size() - std::min(text.size(), text.find_last_not_of('=') + 1);
    if (text.empty() || text.size() % 4 != 0 || padding > 2 ||
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") <
            text.size() - padding) {
        return std::nullopt;
    }
    // 'A' stands for six zero bits, so the last group decodes to three full bytes and the surplus
    // is cut off afterwards: "YWI=" becomes "YWIA", then "ab" with a zero byte, then "ab".
    std::replace(text.end() - static_cast<long>(padding), text.end(), '=', 'A');
    using namespace boost::archive::iterators;
    using Decoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;
    std::string decoded(Decoder(text.begin()), Decoder(text.end()));
    decoded.resize(decoded.size() - padding);
    return decoded;
}

HttpResponse Xml(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.contentType = "application/xml";
    response.body = std::move(body);
    return response;
}

// The gateway's refusal past a quota, as recorded: text/xml, the fair-use
// page named, and no throttling header (Decorate leaves it out).
HttpResponse Quota(const char* reason) {
    HttpResponse response = Xml(403, FairUseXml(kFairUse, kFairUsePage));
    response.contentType = "text/xml";
    response.headers.emplace_back("X-Rejection-Reason", reason);
    return response;
}

HttpResponse NotFound() {
    return Xml(404, FaultXml("SERVER.EntityNotFound", "No results found"));
}

// The gateway's refusal of a key or secret, which asks for Basic credentials.
HttpResponse KeyRefused(const char* message) {
    HttpResponse response = Xml(401, ErrorXml("401", message));
    response.headers.emplace_back("WWW-Authenticate", "Basic");
    return response;
}

// What stands in front of the service answers on its own: a proxy that wants
// a login (407), a gateway's 404 with nothing in it, or a gateway's page.
HttpResponse FrontAnswer(int status) {
    HttpResponse response;
    response.status = status;
    if (status == 404) {
        response.contentType.clear();
        return response;
    }
    const std::string title = std::to_string(status) + " " + ReasonPhrase(status);
    response.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
                    "</h1></body></html>\n";
    if (status == 407) {
        response.headers.emplace_back("Proxy-Authenticate", "Basic realm=\"proxy\"");
    }
    return response;
}

// The gateway's answer to a token that has lapsed or was never given.
HttpResponse TokenLapsed() {
    HttpResponse response = Xml(400, LapsedTokenXml());
    response.headers.emplace_back("WWW-Authenticate",
                                  "Bearer realm=\"null\",error=\"invalid_token\",error_description="
                                  "\"oauth.v2.InvalidAccessToken: Invalid access token\"");
    return response;
}

// A reference in a form that OPS is not known to answer: refused as a bad
// query, which no client takes for "not found".
HttpResponse UnrecordedForm() {
    return Xml(400, FaultXml("CLIENT.InvalidQuery",
                             "The reference is not in a form this service answers"));
}

// A strong validator of a page's bytes (FNV-1a), as an ETag.
std::string EntityTag(const std::string& body) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : body) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string tag = "\"";
    for (int shift = 60; shift >= 0; shift -= 4) {
        tag += kHex[(hash >> shift) & 0xF];
    }
    return tag + "\"";
}

// How busy OPS says it is, and the limits it gives each service then, as
// recorded: the services in alphabetical order, one group.
enum class Load { Idle, Busy, Overloaded };

struct ServiceLimit {
    const char* service;
    std::array<int, 3> limits; // idle, busy, overloaded
};

constexpr std::array<ServiceLimit, 5> kServiceLimits{{
    {"images", {200, 100, 50}},
    {"inpadoc", {60, 45, 30}},
    {"other", {1000, 1000, 1000}},
    {"retrieval", {200, 100, 50}},
    {"search", {30, 15, 5}},
}};

// "idle (images=green:200, inpadoc=green:60, ...)"; images in the colour
// given, black with the limit 0, and idle with imagesLimit (0: as recorded).
std::string Throttling(Load load, const std::string& imagesColour = "green", int imagesLimit = 0) {
    constexpr std::array<const char*, 3> kStates{"idle", "busy", "overloaded"};
    const auto at = static_cast<std::size_t>(load);
    std::string value = std::string(kStates.at(at)) + " (";
    for (const ServiceLimit& each : kServiceLimits) {
        const bool images = std::string_view(each.service) == "images";
        const std::string colour = images ? imagesColour : "green";
        const int limit =
            images && load == Load::Idle && imagesLimit > 0 ? imagesLimit : each.limits.at(at);
        value += (value.back() == '(' ? "" : ", ") + std::string(each.service) + "=" + colour +
                 ":" + std::to_string(colour == "black" ? 0 : limit);
    }
    return value + ")";
}

// What a page's trouble answers in its place.
HttpResponse TroubleAnswer(const OpsStandinTrouble& trouble) {
    using Kind = OpsStandinTrouble::Kind;
    HttpResponse response;
    switch (trouble.kind) {
    case Kind::Silent:
        response.delivery.mode = Delivery::Mode::Silent;
        return response;
    case Kind::Black:
        response = Quota("ThrottlingControlQuota");
        response.headers.emplace_back("X-Throttling-Control",
                                      Throttling(Load::Overloaded, "black"));
        break;
    case Kind::Robot:
        response = Xml(403, FaultXml("CLIENT.RobotDetected", "Recognized as robot"));
        break;
    case Kind::PerMinute:
        return Quota("AnonymousQuotaPerMinute");
    case Kind::InvalidToken:
        return Xml(400, ErrorXml("400", "invalid_access_token"));
    case Kind::Busy:
        return Xml(503, FaultXml("SERVER.LimitedServerResources", "Please request again later"));
    }
    response.headers.emplace_back("Retry-After", std::to_string(trouble.retryAfterMs));
    return response;
}

// Replaces control characters so that a TAB or line break in the body cannot split the log line.
// The cast keeps bytes from 0x80 up from comparing as negative, so they stay as they are.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, kLoggedBody);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '.');
    return out;
}

// The page a Range value names: "N", or "A-B", which OPS answers with page B.
std::optional<int> RangePage(const std::string& range) {
    // Without a hyphen rfind gives npos, and npos + 1 is 0, so the whole value is taken: "3" gives
    // 3, "1-2" gives 2, "2-" nothing. The limit of six digits keeps stoi within int. Zero gets
    // through here; Page refuses it.
    const std::string last = range.substr(range.rfind('-') + 1);
    if (last.empty() || last.size() > 6 ||
        last.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(last);
}

} // namespace

OpsService::OpsService(const OpsStandinOptions& options, RequestLog& log)
    : m_options(options), m_log(log) {}

HttpResponse OpsService::Answer(const HttpRequest& request) {
    bool red = false;
    HttpResponse response = Route(request, red);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
    m_log.WriteLine(std::to_string(ms.count()) + "\t" + std::to_string(request.connection) + "\t" +
                    request.method + "\t" + request.target + "\t" +
                    request.HeaderValue("Authorization") + "\t" + request.HeaderValue("Accept") +
                    "\t" + request.HeaderValue("Content-Type") + "\t" + Printable(request.body) +
                    "\t" + std::to_string(response.status) + "\n");
    return response;
}

HttpResponse OpsService::Route(const HttpRequest& request, bool& red) {
    HttpResponse response;
    response.status = 404;
    response.contentType = "text/plain";
    response.body = "The OPS stand-in has no such resource.\n";
    const bool dataCall = request.path.rfind(std::string(kBase) + kRestPrefix, 0) == 0;
    // The token endpoint's answers and the gateway's refusals of a token come
    // before the service: no X-API, no throttling, nothing counted.
    bool gateway = false;
    if (request.absoluteForm && request.scheme != "http") {
        // Nothing to do: the stand-in answers http addresses only.
    } else if (request.path == std::string(kBase) + kTokenPath) {
        response = IssueToken(request);
        gateway = true;
    } else if (dataCall && request.method != "GET") {
        response = Xml(405, FaultXml("CLIENT.MethodNotAllowed", "Use GET"));
    } else if (dataCall) {
        if (std::optional<HttpResponse> refused = RefuseToken(request)) {
            response = std::move(*refused);
            gateway = response.status == 400; // the lapsed token, not the anonymous quota
        } else {
            const std::string resource =
                request.path.substr(std::string(kBase).size() + std::string(kRestPrefix).size());
            const std::string inquiry = kInquiryPrefix;
            const std::string suffix = kInquirySuffix;
            if (resource.rfind(inquiry, 0) == 0 &&
                resource.size() > inquiry.size() + suffix.size() &&
                resource.compare(resource.size() - suffix.size(), suffix.size(), suffix) == 0) {
                const std::string middle = resource.substr(
                    inquiry.size(), resource.size() - inquiry.size() - suffix.size());
                const std::size_t slash = middle.find('/');
                response = slash == std::string::npos
                               ? UnrecordedForm()
                               : Inquiry(middle.substr(0, slash), middle.substr(slash + 1), red);
            } else if (resource.rfind("published-data/images/", 0) == 0) {
                response = Page(request, resource, red);
            }
        }
    }
    if (!gateway) {
        Decorate(response, red, dataCall);
    }
    return response;
}

HttpResponse OpsService::IssueToken(const HttpRequest& request) {
    if (request.method != "POST") {
        return Xml(405, ErrorXml("405", "Method Not Allowed"));
    }
    const std::string authorization = request.HeaderValue("Authorization");
    if (authorization.empty()) {
        return KeyRefused("Client identifier is required");
    }
    if (BasicCredentials(authorization) != m_options.key + ":" + m_options.secret) {
        return KeyRefused("ClientId is Invalid");
    }
    if (request.HeaderValue("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0 ||
        request.body != "grant_type=client_credentials") {
        return Xml(400, ErrorXml("400", "Invalid grant_type"));
    }
    std::lock_guard lock(m_mutex);
    if (m_options.tokenLimit > 0 && m_issued >= static_cast<std::uint64_t>(m_options.tokenLimit)) {
        // A renewal refused: the quota is used up, or the key no longer holds.
        return m_options.tokenRefusal == "quota" ? Quota("IndividualQuotaPerHour")
                                                 : Xml(401, ErrorXml("401", "ClientId is Invalid"));
    }
    const std::string token = "standin-token-" + std::to_string(++m_issued);
    m_tokens[token] = {Clock::now() + std::chrono::seconds(m_options.tokenSeconds),
                       m_options.tokenCalls};
    HttpResponse response;
    response.contentType = "application/json";
    response.body = TokenJson(token, m_options.tokenSeconds);
    return response;
}

std::optional<HttpResponse> OpsService::RefuseToken(const HttpRequest& request) {
    const std::string authorization = request.HeaderValue("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.rfind(kBearer, 0) != 0) {
        return Quota("AnonymousQuotaPerDay");
    }
    std::lock_guard lock(m_mutex);
    const auto token = m_tokens.find(authorization.substr(kBearer.size()));
    if (token == m_tokens.end() || Clock::now() >= token->second.lapses) {
        return TokenLapsed();
    }
    if (token->second.callsLeft > 0 && --token->second.callsLeft == 0) {
        // Its last call: the next one finds it lapsed.
        token->second.lapses = Clock::now();
    }
    return std::nullopt;
}

HttpResponse OpsService::Inquiry(const std::string& form, const std::string& reference, bool& red) {
    const std::optional<OpsStandinDocument> document =
        form == "epodoc" || form == "docdb" ? FindOpsDocument(reference, form == "docdb")
                                            : std::nullopt;
    if (!document) {
        return UnrecordedForm();
    }
    red = document->effects.red;
    if (document->effects.notFound) {
        return NotFound();
    }
    if (document->effects.inquiryQuota) {
        return Quota("IndividualQuotaPerHour");
    }
    if (document->effects.inquiryStatus > 0) {
        return FrontAnswer(document->effects.inquiryStatus);
    }
    if (document->effects.inquiryBusy && Asked("inquiry " + reference) == 0) {
        return Xml(503, FaultXml("SERVER.LimitedServerResources", "Please request again later"));
    }
    const std::optional<std::string> hostile =
        HostileInquiryXml(document->effects.hostile, reference, document->instances);
    HttpResponse response =
        Xml(200, hostile ? *hostile : InquiryXml(reference, document->instances));
    response.contentType = "application/xml;charset=utf-8";
    if (document->effects.inquiryCut) {
        response.delivery.mode = Delivery::Mode::CloseAfter;
        response.delivery.after = response.body.size() / 2;
    }
    return response;
}

HttpResponse OpsService::Page(const HttpRequest& request, std::string link, bool& red) {
    constexpr std::string_view kPdfSuffix = ".pdf";
    const bool pdfSuffix =
        link.size() > kPdfSuffix.size() &&
        link.compare(link.size() - kPdfSuffix.size(), kPdfSuffix.size(), kPdfSuffix) == 0;
    if (pdfSuffix) {
        link.resize(link.size() - kPdfSuffix.size());
    }
    const std::optional<OpsStandinImage> image = FindOpsImage(link);
    const std::optional<std::string> range = QueryValue(request.query, "Range");
    if (!image || !range) {
        return NotFound();
    }
    red = image->document.effects.red;
    const std::optional<int> page = RangePage(*range);
    if (!page || *page < 1 || *page > image->instance.pages) {
        return NotFound();
    }
    if (!pdfSuffix && request.HeaderValue("Accept").find("application/pdf") == std::string::npos) {
        return Xml(400, FaultXml("CLIENT.InvalidQuery",
                                 "No image type: send Accept: application/pdf or ask for .pdf"));
    }
    const int asked = Asked(link + "#" + std::to_string(*page));
    const OpsStandinEffects& effects = image->document.effects;
    const bool fullDocument = image->instance.desc == "FullDocument";
    if (fullDocument && effects.quotaPage == *page) {
        return Quota("RegisteredQuotaPerWeek");
    }
    if (fullDocument && effects.busyPage == *page && asked < effects.faultyTimes) {
        return Xml(503, FaultXml("SERVER.LimitedServerResources", "Please request again later"));
    }
    if (fullDocument && *page == 1 && asked < static_cast<int>(effects.firstPageTroubles.size())) {
        return TroubleAnswer(effects.firstPageTroubles.at(static_cast<std::size_t>(asked)));
    }
    HttpResponse response;
    response.contentType = "application/pdf";
    const std::string label = OpsPageLabel(*image, *page);
    const bool drip = fullDocument && effects.dripPage == *page;
    std::optional<std::string> hostile;
    if (fullDocument) {
        hostile = HostilePagePdf(effects.hostile, label, *page);
    }
    response.body = hostile ? std::move(*hostile)
                            : OnePagePdf(label, drip           ? kDripPageBytes
                                                : fullDocument ? effects.imageBytes
                                                               : 0);
    response.headers.emplace_back(
        "Content-Disposition", "attachment; filename=" + image->document.country +
                                   image->document.number + "_" + std::to_string(*page) + ".pdf");
    response.headers.emplace_back("ETag", EntityTag(response.body));
    if (fullDocument && effects.cutPage == *page && asked < effects.faultyTimes) {
        response.delivery.mode = Delivery::Mode::CloseAfter;
        response.delivery.after = response.body.size() / 2;
    }
    if (drip) {
        // Above the speed floor all the way, so that only a bound on the
        // whole document ends it early.
        response.delivery = {Delivery::Mode::Paced, 0, kDripPieceBytes, 1000};
    } else if (fullDocument && effects.pieceMs > 0) {
        response.delivery = {Delivery::Mode::Paced, 0, kPieceBytes, effects.pieceMs};
    }
    return response;
}

int OpsService::Asked(const std::string& what) {
    std::lock_guard lock(m_mutex);
    return m_requests[what]++;
}

void OpsService::Decorate(HttpResponse& response, bool red, bool dataCall) {
    std::uint64_t served = 0;
    {
        std::lock_guard lock(m_mutex);
        m_bytesServed += response.BodySize();
        served = m_bytesServed;
    }
    response.headers.emplace_back("X-API", "ops-v3.2");
    const auto has = [&response](const char* name) {
        return std::any_of(response.headers.begin(), response.headers.end(),
                           [name](const auto& header) { return header.first == name; });
    };
    // A black answer brings its own; a quota answer has none.
    if (!has("X-Throttling-Control") && !has("X-Rejection-Reason")) {
        response.headers.emplace_back("X-Throttling-Control",
                                      red ? Throttling(Load::Busy, "red")
                                          : Throttling(Load::Idle, "green", m_options.imagesLimit));
    }
    if (dataCall) {
        response.headers.emplace_back("X-IndividualQuotaPerHour-Used", std::to_string(served));
        response.headers.emplace_back("X-RegisteredQuotaPerWeek-Used", std::to_string(served));
    }
}
