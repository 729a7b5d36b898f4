/*
 * Turns an HTTP request into the answer OPS would give and logs it. Answer calls Route, which
 * picks the token endpoint, an inquiry or a page; data calls must first get past RefuseToken with
 * a token that IssueToken stored. Whatever comes out, errors included, then goes through Decorate
 * for its headers. Threads share the tokens and counters under one mutex, which each method takes
 * for itself and releases before the next one needs it, as a thread cannot lock it twice.
 */
#include "tools/ops_standin/ops_service.h"

#include "tools/ops_standin/ops_bodies.h"
#include "tools/ops_standin/ops_catalogue.h"
#include "tools/ops_standin/page_pdf.h"

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <algorithm>
#include <array>

namespace {

// The token address is /3.2/auth/accesstoken; data addresses begin with /3.2/rest-services/, and
// an image address goes on with a link as the catalogue writes it.
constexpr char kBase[] = "/3.2/";
constexpr char kTokenPath[] = "auth/accesstoken";
constexpr char kRestPrefix[] = "rest-services/";
constexpr char kInquiryPrefix[] = "published-data/publication/";
constexpr char kInquirySuffix[] = "/images";
constexpr char kFairUse[] =
    "This request has been rejected due to the violation of Fair Use policy";
constexpr std::size_t kLoggedBody = 200;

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

HttpResponse Quota(const char* reason) {
    HttpResponse response = Xml(403, ErrorXml("403", kFairUse));
    response.headers.emplace_back("X-Rejection-Reason", reason);
    return response;
}

HttpResponse NotFound() {
    return Xml(404, FaultXml("SERVER.EntityNotFound", "No results found"));
}

// The services of the throttling header, in the order they are listed
// before rotation.
constexpr std::array<const char*, 5> kServices{"retrieval", "search", "inpadoc", "images", "other"};

// "STATE (retrieval=green:200, ...)", the services rotated by turn, images
// in the colour and limit given ("red:600").
std::string ThrottlingGroup(std::uint64_t turn, const std::string& images) {
    // The word in front follows the images colour alone. Turn 1 with green:200 gives "idle
    // (search=green:200, inpadoc=green:200, images=green:200, other=green:1000,
    // retrieval=green:200)".
    const std::string state = images.rfind("black", 0) == 0 ? "overloaded"
                              : images.rfind("red", 0) == 0 ? "busy"
                                                            : "idle";
    std::string group = state + " (";
    for (std::size_t i = 0; i < kServices.size(); ++i) {
        const std::string service = kServices.at((i + turn) % kServices.size());
        group += i > 0 ? ", " : "";
        if (service == "images") {
            group += "images=" + images;
        } else {
            group += service + "=green:" + (service == "other" ? "1000" : "200");
        }
    }
    return group + ")";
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
    // This 404 is what remains when no branch below replaces it, as for an unknown path or an
    // inquiry that is neither epodoc nor docdb.
    HttpResponse response;
    response.status = 404;
    response.contentType = "text/plain";
    response.body = "The OPS stand-in has no such resource.\n";
    const bool dataCall = request.path.rfind(std::string(kBase) + kRestPrefix, 0) == 0;
    if (request.absoluteForm && request.scheme != "http") {
        // Nothing to do: the stand-in answers http addresses only.
    } else if (request.path == std::string(kBase) + kTokenPath) {
        response = IssueToken(request);
    } else if (dataCall && request.method != "GET") {
        response = Xml(405, FaultXml("CLIENT.MethodNotAllowed", "Use GET"));
    } else if (dataCall) {
        // Comes before the resource is looked at, so a live token spends a call even on an address
        // that turns out unknown. The 405 above spends none.
        if (std::optional<HttpResponse> refused = RefuseToken(request)) {
            response = std::move(*refused);
        } else {
            const std::string resource =
                request.path.substr(std::string(kBase).size() + std::string(kRestPrefix).size());
            const std::string inquiry = kInquiryPrefix;
            const std::string suffix = kInquirySuffix;
            // The length test keeps prefix and suffix from overlapping, so the subtraction below
            // cannot wrap. For "published-data/publication/epodoc/JP2000123456/images" the middle
            // is "epodoc/JP2000123456".
            if (resource.rfind(inquiry, 0) == 0 &&
                resource.size() > inquiry.size() + suffix.size() &&
                resource.compare(resource.size() - suffix.size(), suffix.size(), suffix) == 0) {
                const std::string middle = resource.substr(
                    inquiry.size(), resource.size() - inquiry.size() - suffix.size());
                const std::size_t slash = middle.find('/');
                const std::string form = middle.substr(0, slash);
                if (slash != std::string::npos && (form == "epodoc" || form == "docdb")) {
                    response = Inquiry(form, middle.substr(slash + 1), red);
                }
            } else if (resource.rfind("published-data/images/", 0) == 0) {
                response = Page(request, resource, red);
            }
        }
    }
    // Comes last, because it counts the finished body and looks for a throttling header that Page
    // may have set.
    Decorate(response, red, dataCall);
    return response;
}

HttpResponse OpsService::IssueToken(const HttpRequest& request) {
    if (request.method != "POST") {
        return Xml(405, ErrorXml("405", "Method Not Allowed"));
    }
    const std::string authorization = request.HeaderValue("Authorization");
    if (authorization.empty()) {
        return Xml(401, ErrorXml("401", "Client identifier is required"));
    }
    // An empty optional differs from any string, so a header that does not decode is refused like
    // a wrong key.
    if (BasicCredentials(authorization) != m_options.key + ":" + m_options.secret) {
        return Xml(401, ErrorXml("401", "ClientId is Invalid"));
    }
    // The type is compared by its beginning, so a charset parameter may follow; the body has to
    // match exactly.
    if (request.HeaderValue("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0 ||
        request.body != "grant_type=client_credentials") {
        return Xml(400, ErrorXml("400", "Invalid grant_type"));
    }
    std::lock_guard lock(m_mutex);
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
        return Xml(400, ErrorXml("400", "invalid_access_token"));
    }
    // A count of 0 means no limit, so it cannot also mark a token as used up; the lapse time does
    // that. With a limit of 1 the first call goes through and sets the time, and the second gets
    // the 400.
    if (token->second.callsLeft > 0 && --token->second.callsLeft == 0) {
        // Its last call: the next one finds it lapsed.
        token->second.lapses = Clock::now();
    }
    return std::nullopt;
}

HttpResponse OpsService::Inquiry(const std::string& form, const std::string& reference, bool& red) {
    const std::optional<OpsStandinDocument> document = FindOpsDocument(reference, form == "docdb");
    if (!document) {
        return Xml(404, FaultXml("CLIENT.InvalidReference", "The reference is not valid"));
    }
    // Goes back through Route to Decorate, which then writes images=red:600.
    red = document->effects.red;
    if (document->effects.notFound) {
        return NotFound();
    }
    if (document->effects.inquiryQuota) {
        return Quota("IndividualQuotaPerHour");
    }
    // A copy, since the document is const and the order is to change. The list is never empty, as
    // Make gives every document a drawing, a clipping and a family member, so the modulo below has
    // a divisor. With 5 instances, turn 6 starts at the second.
    std::vector<OpsStandinInstance> instances = document->instances;
    std::uint64_t turn = 0;
    {
        std::lock_guard lock(m_mutex);
        turn = m_inquiries++;
    }
    // No two inquiries in a row list the instances in the same order.
    std::rotate(instances.begin(), instances.begin() + static_cast<long>(turn % instances.size()),
                instances.end());
    return Xml(200, InquiryXml(reference, instances));
}

HttpResponse OpsService::Page(const HttpRequest& request, std::string link, bool& red) {
    constexpr std::string_view kPdfSuffix = ".pdf";
    const bool pdfSuffix =
        link.size() > kPdfSuffix.size() &&
        link.compare(link.size() - kPdfSuffix.size(), kPdfSuffix.size(), kPdfSuffix) == 0;
    if (pdfSuffix) {
        // Without the suffix both ways of asking for a PDF lead to the same catalogue link and
        // share one request count.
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
    int asked = 0;
    {
        std::lock_guard lock(m_mutex);
        // Takes the value before the increment, 0 on the first request for this page. Requests
        // refused above are not counted, so they use up none of a flaky page's failures.
        asked = m_pageRequests[link + "#" + std::to_string(*page)]++;
    }
    const OpsStandinEffects& effects = image->document.effects;
    const bool fullDocument = image->instance.desc == "FullDocument";
    if (fullDocument && effects.quotaPage == *page) {
        return Quota("RegisteredQuotaPerWeek");
    }
    // With faultyTimes at 2 the first two requests, asked 0 and 1, get the 503 and the third gets
    // the page.
    if (fullDocument && effects.busyPage == *page && asked < effects.faultyTimes) {
        return Xml(503, FaultXml("SERVER.LimitedServerResources", "Please request again later"));
    }
    // Only the first request for page 1 is turned away, and Retry-After holds milliseconds: serial
    // 830000 gives 300. The throttling header is set here so that Decorate adds no second one.
    if (fullDocument && effects.blackMs > 0 && *page == 1 && asked == 0) {
        HttpResponse black = Xml(403, ErrorXml("403", kFairUse));
        black.headers.emplace_back("Retry-After", std::to_string(effects.blackMs));
        black.headers.emplace_back("X-Throttling-Control", ThrottlingGroup(0, "black:200"));
        return black;
    }
    HttpResponse response;
    response.contentType = "application/pdf";
    response.body = OnePagePdf(OpsPageLabel(*image, *page));
    if (fullDocument && effects.cutPage == *page && asked < effects.faultyTimes) {
        // The body stays whole; the delivery settings alone carry the cut at half its size.
        response.delivery.mode = Delivery::Mode::CloseAfter;
        response.delivery.after = response.body.size() / 2;
    }
    return response;
}

void OpsService::Decorate(HttpResponse& response, bool red, bool dataCall) {
    std::uint64_t turn = 0;
    std::uint64_t served = 0;
    {
        // Both counters move under one lock, so no two answers share a turn and served includes
        // this body. Errors and token answers count too.
        std::lock_guard lock(m_mutex);
        turn = m_answers++;
        m_bytesServed += response.BodySize();
        served = m_bytesServed;
    }
    response.headers.emplace_back("X-API", "ops-v3.2");
    const bool throttled =
        std::any_of(response.headers.begin(), response.headers.end(),
                    [](const auto& header) { return header.first == "X-Throttling-Control"; });
    if (!throttled) {
        // Every fourth answer holds the header twice in one value, as seen.
        std::string value = ThrottlingGroup(turn, red ? "red:600" : "green:200");
        // Holds for turns 3, 7, 11 and so on. The right side is built in full before it is
        // appended, so the group stands there exactly twice.
        if (turn % 4 == 3) {
            value += ", " + value;
        }
        response.headers.emplace_back("X-Throttling-Control", value);
    }
    // Both headers carry the same total of bytes since the start, over all clients and not per
    // token.
    if (dataCall) {
        response.headers.emplace_back("X-IndividualQuotaPerHour-Used", std::to_string(served));
        response.headers.emplace_back("X-RegisteredQuotaPerWeek-Used", std::to_string(served));
    }
}
