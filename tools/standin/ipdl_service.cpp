/*
 * Plays a document service as a chain of pages: the entry page hands out a session cookie, the
 * search page names a result page, the result page carries the values for the viewer, and the
 * viewer links to the PDF. Nothing about a document is remembered between the steps. Its token
 * travels in the addresses, and each step works out the expected values again and compares them
 * with what came back. A request that does not match gets the notice page. Once a request is
 * accepted, the catalogue's entry for the number picks the fault to play. The tries counted under
 * a mutex are the state changed here while answering documents.
 */
#include "tools/standin/ipdl_service.h"

#include "tools/standin/fnv1a.h"

#include "tools/standin/gzip_literals.h"
#include "tools/standin/pages.h"
#include "tools/standin/pdf_body.h"
#include "tools/standin/test_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr char kEntryPath[] = "/Tokujitu/tjsogodb.ipdl";
constexpr char kSearchPath[] = "/Tokujitu/tjsogodbk.ipdl";
// Matched without regard to letter case, unlike the other paths here, because X-LOWER-like search
// pages write it as "/nsapitmp/".
constexpr char kResultPrefix[] = "/NSAPITMP/";
constexpr char kViewerPath[] = "/Tokujitu/tjswh.ipdl";
constexpr char kContentPath[] = "/tjcontentdb.ipdl";

// Only this folder of result pages works; X-MULTI's later paths name others.
constexpr char kResultFolder[] = "WEB1/";

// X-RESULT-HUGE: far over any bound a client may set for a page.
constexpr std::uint64_t kHugePageBytes = 256ULL * 1024 * 1024;

// X-RESULT-DRIP: the page is padded to about this size.
constexpr std::size_t kDripPageBytes = 4096;

// What X-VIEWER-UNASKED sends unasked, and when: long enough after the viewer
// page for the client's PDF request to be on its way.
constexpr char kUnaskedNumber[] = "X-UNASKED";
constexpr int kUnaskedAfterMs = 300;

// X-MID-ODD and X-PATH-ODD: bytes that change or cut a request when they go
// into an address unencoded. No '"', which would end the value in the page,
// and no '%' with two hex digits, which stands for an escape already made.
constexpr char kOddText[] = "a b#c&d+e%zz\t<\xC3\xA9>";

// X-PLUS: a '+' and an escape as a server writes them into an address. A
// client that encodes them again sends another value: "1%2B2" is read as
// "1+2" decoded, which the server never wrote.
constexpr char kPlusMid[] = "1+2%41";
// The viewer page adds this pair to its PDF link for PlusValues documents only, and Content
// compares the value undecoded, so "1%2B2" is refused.
constexpr char kPlusLinkKey[] = "N0202";
constexpr char kPlusLinkValue[] = "1+2";

// A GIF picture of one pixel.
constexpr unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                  0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                  0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// The content type stays at the default of HttpResponse, text/html; callers that need another one
// set it afterwards or use Typed.
HttpResponse Page(std::string html, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(html);
    return response;
}

// A redirect back to the address that was asked for: a client that follows
// redirects without a bound never gets out.
HttpResponse Redirect(const std::string& location) {
    HttpResponse response = Page(PlainPage("Moved", "<P>Moved.</P>\r\n"), 302);
    response.headers.emplace_back("Location", location);
    return response;
}

// The query goes back undecoded, so the client is sent to the very address it asked for. Testing
// hasQuery rather than an empty query keeps a bare '?' at the end.
HttpResponse RedirectToItself(const HttpRequest& request) {
    return Redirect(request.path + (request.hasQuery ? "?" + request.query : ""));
}

// An empty contentType leaves the Content-Type header out altogether, which PdfNoticeUntyped
// relies on.
HttpResponse Typed(std::string body, std::string contentType) {
    HttpResponse response = Page(std::move(body));
    response.contentType = std::move(contentType);
    return response;
}

// Escaped because the text comes from the client's request: Search only requires the number not to
// be empty, so it may hold '<' or '&'.
std::string Caption(const DocumentId& document) {
    return HtmlEscape(document.code + " " + document.number);
}

// The result page's values for a document: MID and DK vary with the document,
// DL names it, so that the viewer request alone tells which one it is.
ResultValues ResultValuesFor(const DocumentId& document, Special special) {
    // Everything below follows from the token alone, so Viewer can call this again and get the
    // values the result page showed, without storing them.
    const std::string token = DocumentToken(document);
    const std::uint64_t hash = Fnv1a(token);
    char mid[32];
    // The low 48 bits fill exactly twelve hex digits and the top 16 bits choose DK, so the two use
    // separate parts of the hash. For a hash of 0x001200000000ABCD, MID is "TJ00000000ABCD" and DK
    // is 1 + 18 % 9 = "1".
    std::snprintf(mid, sizeof mid, "TJ%012llX",
                  static_cast<unsigned long long>(hash & 0xFFFFFFFFFFFFULL));
    ResultValues values;
    values.mid = mid;
    values.dk = std::to_string(1 + (hash >> 48) % 9);
    values.dl = token;
    values.pi = "00010000";
    // A value that is reset here is missing from what Viewer expects as well. Without MID, DK or
    // PI, or with an empty PI, Viewer therefore answers every request for that document with the
    // notice.
    switch (special) {
    case Special::NoMid:
        values.mid.reset();
        break;
    case Special::NoDk:
        values.dk.reset();
        break;
    case Special::NoDl:
        values.dl.reset();
        break;
    case Special::NoPi:
        values.pi.reset();
        break;
    case Special::EmptyPi:
        values.pi = "";
        break;
    case Special::AlphaPi:
        values.pi = "ABCD0001";
        break;
    case Special::Page3:
        values.pi = "00030000";
        break;
    case Special::Dk12:
        values.dk = "12";
        break;
    // Viewer decodes the MID once before comparing, so this one matches only if the client encoded
    // the odd bytes on their way into the address.
    case Special::OddMid:
        *values.mid += kOddText;
        break;
    case Special::PlusValues:
        *values.mid += kPlusMid;
        break;
    default:
        break;
    }
    return values;
}

// The folder is a parameter because a Multi search lists the same document under three folders, of
// which Result serves only kResultFolder.
std::string ResultPath(const std::string& prefix, const std::string& folder,
                       const DocumentId& document) {
    return prefix + folder + DocumentToken(document) + ".html";
}

// Splits at each dot and keeps empty labels, so there is at least one label even for an empty
// host. At the last label dot is npos, and substr cuts the oversized length to what is left.
std::vector<std::string> Labels(const std::string& host) {
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        labels.push_back(host.substr(start, dot - start));
        if (dot == std::string::npos) {
            return labels;
        }
        start = dot + 1;
    }
}

// The parent domain that two different host names share, when it has at
// least two labels ("ipdl.inpit.go.jp" for www.ipdl.inpit.go.jp and
// www4.ipdl.inpit.go.jp); empty otherwise, and for addresses.
std::string SharedDomain(const std::string& a, const std::string& b) {
    auto isAddress = [](const std::string& host) {
        return host.find_first_not_of("0123456789.") == std::string::npos ||
               host.find(':') != std::string::npos;
    };
    if (a == b || isAddress(a) || isAddress(b)) {
        return {};
    }
    const std::vector<std::string> left = Labels(a);
    const std::vector<std::string> right = Labels(b);
    // Counts equal labels from the right, since the parent domain is the common end of both names.
    // The two size checks keep the index from running below zero when one name is wholly the end
    // of the other.
    std::size_t shared = 0;
    while (shared < left.size() && shared < right.size() &&
           left[left.size() - 1 - shared] == right[right.size() - 1 - shared]) {
        ++shared;
    }
    // One common label, such as "jp" for a.example.jp and b.other.jp, is a top-level domain, and
    // clients refuse cookies set for one.
    if (shared < 2) {
        return {};
    }
    std::string domain;
    for (std::size_t i = left.size() - shared; i < left.size(); ++i) {
        domain += (domain.empty() ? "" : ".") + left[i];
    }
    return domain;
}

} // namespace

// Takes the first four characters of PI as a number and writes it with four digits: "00030000"
// gives "0003". Text that does not start with a number counts as 0, so "ABCD0001" gives "0000".
// Viewer expects this result in N0502.
std::string ViewerPageNumber(const std::string& pi) {
    const std::string head = pi.substr(0, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%04d", std::atoi(head.c_str()));
    return text;
}

// Both host names are lowered because they are compared with == against request.host, which is
// lower case already.
IpdlService::IpdlService(std::string serviceHost, std::string documentHost,
                         const Catalogue& catalogue, Sessions& sessions, std::string entryPage,
                         std::string awayBase)
    : m_serviceHost(ToLower(serviceHost)), m_entryPage(std::move(entryPage)),
      m_documentHost(ToLower(documentHost)), m_awayBase(std::move(awayBase)),
      m_catalogue(catalogue), m_sessions(sessions) {}

// An empty result means that the path is not served here, as opposed to a notice, which is an
// answer. Entry is kept apart from the document paths because it is the step that issues sessions.
std::optional<HttpResponse> IpdlService::AnswerMain(const HttpRequest& request) {
    if (request.path == kEntryPath) {
        return Entry(request);
    }
    return std::nullopt;
}

std::optional<HttpResponse> IpdlService::AnswerDocument(const HttpRequest& request) const {
    if (request.path == kSearchPath) {
        return Search(request);
    }
    if (StartsWithNoCase(request.path, kResultPrefix)) {
        return Result(request);
    }
    if (request.path == kViewerPath) {
        return Viewer(request);
    }
    if (request.path == kContentPath) {
        return Content(request);
    }
    return std::nullopt;
}

// True for the first `failing` calls with the same kind and number: with 2, calls one and two fail
// and the third succeeds. The count is not tied to a client or session and does not start over.
// The kind keeps search tries apart from PDF tries, while documents with the same number but
// different kind codes share one count.
bool IpdlService::FailsThisTry(const std::string& kind, const std::string& number,
                               unsigned failing) const {
    // Connections are served on threads of their own, so looking up, creating and raising a count
    // must happen under one lock.
    const std::lock_guard lock(m_triesMutex);
    return ++m_pdfTries[kind + "\n" + number] <= failing;
}

// Goes out with status 200, so a client cannot tell a refusal from a real page by the status and
// has to look at the content.
HttpResponse IpdlService::Notice() const {
    return Page(NoticePage(m_serviceHost));
}

// The slash is added here, so m_awayBase has to come without one at its end.
HttpResponse IpdlService::Away(const std::string& file) const {
    return Redirect(m_awayBase + "/" + file);
}

// Only the first Cookie header is looked at. Without one, Accepts gets an empty text.
bool IpdlService::HasSession(const HttpRequest& request) const {
    return m_sessions.Accepts(request.HeaderValue("Cookie"));
}

std::string IpdlService::SessionCookie(const HttpRequest& request) {
    std::string cookie = std::string(kSessionCookieName) + "=" + m_sessions.Issue() + "; Path=/";
    // A cookie without a domain goes back only to the host that set it; the
    // searches go to the document server, so it is set for the parent domain
    // that both servers share.
    if (request.host == m_serviceHost) {
        const std::string domain = SharedDomain(m_serviceHost, m_documentHost);
        if (!domain.empty()) {
            cookie += "; Domain=" + domain;
        }
    }
    return cookie;
}

HttpResponse IpdlService::Entry(const HttpRequest& request) {
    // The query has to be exactly this text; one more key already leads to the notice. An
    // m_entryPage other than "notice", "error" or "away" gives the normal page below, the only
    // branch that issues a session.
    if (!request.hasQuery || request.query != "N0000=101" || m_entryPage == "notice") {
        return Notice();
    }
    if (m_entryPage == "error") {
        return Page(ErrorPage());
    }
    if (m_entryPage == "away") {
        return Away("entry.html");
    }
    HttpResponse response = Page(EntryPage());
    response.headers.emplace_back("Set-Cookie", SessionCookie(request));
    return response;
}

HttpResponse IpdlService::Search(const HttpRequest& request) const {
    // The values come in the order of the keys: kind code, number, then three fixed ones. The
    // fixed ones are compared undecoded, so an escaped "40%31" does not pass for "401".
    const auto values = ExactQuery(request.query, {"N1001", "N2001", "N0000", "N0002", "N0507"});
    if (!values || (*values)[2] != "401" || (*values)[3] != "0" || (*values)[4] != "1" ||
        !HasSession(request)) {
        return Notice();
    }
    const DocumentId document{PercentDecode((*values)[0]), PercentDecode((*values)[1])};
    if (!IsKindCode(document.code) || document.number.empty()) {
        return Notice();
    }
    const std::string caption = Caption(document);
    const CatalogueEntry entry = m_catalogue.LookUp(document.number);
    // Counted only after the request has proved valid, so a refused one uses up no try. It also
    // comes before the special cases: a busy document shows its other fault only once the busy
    // answers are used up.
    if (entry.busySearches > 0 && FailsThisTry("search", document.number, entry.busySearches)) {
        HttpResponse busy = Page(PlainPage("Service Unavailable",
                                           "<P>The server is busy. Please come back soon.</P>\r\n"),
                                 503);
        busy.headers.emplace_back("Retry-After", "1");
        return busy;
    }
    switch (entry.special) {
    case Special::SearchError:
        return Page(ErrorPage());
    case Special::SearchNotice:
        return Notice();
    case Special::Missing:
        return Page(NotFoundSearchPage(caption));
    case Special::SingleQuote:
        return Page(SearchPage(caption, {ResultPath(kResultPrefix, kResultFolder, document)},
                               PathQuoting::Single));
    case Special::Multi:
        return Page(SearchPage(caption,
                               {ResultPath(kResultPrefix, kResultFolder, document),
                                ResultPath(kResultPrefix, "WEB2/", document),
                                ResultPath(kResultPrefix, "WEB3/", document)},
                               PathQuoting::Double));
    case Special::Lower:
        return Page(SearchPage(caption, {ResultPath("/nsapitmp/", kResultFolder, document)},
                               PathQuoting::Double));
    case Special::OddPath:
        // Used without encoding, the '#' in this text would start a fragment and cut the query
        // after "a b". Result decodes what arrives and compares it with the whole text.
        return Page(SearchPage(
            caption, {ResultPath(kResultPrefix, kResultFolder, document) + "?ref=" + kOddText},
            PathQuoting::Double));
    case Special::SearchAway:
        return Away("search.html");
    default:
        return Page(SearchPage(caption, {ResultPath(kResultPrefix, kResultFolder, document)},
                               PathQuoting::Double));
    }
}

HttpResponse IpdlService::Result(const HttpRequest& request) const {
    // "/NSAPITMP/WEB1/<token>.html", the prefix in any letter case.
    std::string rest = request.path.substr(sizeof kResultPrefix - 1);
    constexpr std::string_view suffix = ".html";
    // The prefix was matched in any letter case, but folder and suffix must match exactly. The
    // size check comes before the compare, whose start position would otherwise wrap below zero.
    if (!HasSession(request) || rest.rfind(kResultFolder, 0) != 0 || rest.size() < suffix.size() ||
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return Notice();
    }
    // What is left still ends with ".html", because the folder and the suffix cannot overlap, so
    // the subtraction below cannot wrap. An empty token is left for ParseDocumentToken to judge.
    rest = rest.substr(sizeof kResultFolder - 1);
    const std::optional<DocumentId> document =
        ParseDocumentToken(rest.substr(0, rest.size() - suffix.size()));
    if (!document) {
        return Notice();
    }
    const Special special = m_catalogue.LookUp(document->number).special;
    switch (special) {
    case Special::ResultError:
        return Page(ErrorPage());
    case Special::ResultNotice:
        return Notice();
    case Special::ResultEmpty:
        return Page("");
    case Special::ResultSilent: {
        HttpResponse response;
        response.delivery.mode = Delivery::Mode::Silent;
        return response;
    }
    case Special::ResultHuge: {
        // With fill set, the size is taken from fillSize and the body is made block by block, so
        // the 256 MiB are not held in memory.
        HttpResponse response;
        response.fillSize = kHugePageBytes;
        response.fill = FillTestText;
        return response;
    }
    case Special::ResultLoop:
        return RedirectToItself(request);
    case Special::ResultAway:
        return Away("result.html");
    case Special::OddPath:
        // Only the query exactly as the search page wrote it counts.
        if (!request.hasQuery || PercentDecode(request.query) != std::string("ref=") + kOddText) {
            return Notice();
        }
        break;
    default:
        break;
    }
    HttpResponse response =
        Page(ResultPage(Caption(*document), ResultValuesFor(*document, special)));
    if (special == Special::ResultReset) {
        // Content-Length still announces the whole page, so the client can see that half of it is
        // missing besides getting the reset.
        response.delivery = {Delivery::Mode::ResetAfter, response.body.size() / 2, 0, 0};
    }
    if (special == Special::ResultDrip) {
        // Long enough to take seconds at a speed no stall limit minds.
        response.body += "<!-- " + std::string(kDripPageBytes, '.') + " -->\r\n";
        // 32 bytes every 100 ms are 320 bytes a second, so the padding of 4096 dots alone takes
        // about 13 seconds. The body must be padded before it is sent, as its final size is what
        // gets announced.
        response.delivery = {Delivery::Mode::Paced, 0, 32, 100};
    }
    return response;
}

HttpResponse IpdlService::Viewer(const HttpRequest& request) const {
    // The first seven keys carry fixed values. The others are, by index, MID (7), DK (8), DL (9),
    // PI (10) and the page number made from PI (11).
    const auto values =
        ExactQuery(request.query, {"N0503", "N0504", "N0700", "N0701", "N0702", "N0703", "N0000",
                                   "N0001", "N0002", "N0500", "N0501", "N0502"});
    static const std::vector<std::string> fixed{"0", "4", "0", "0", "0", "1", "501"};
    // ExactQuery gives one value for each of the twelve keys, so comparing seven stays in range.
    // The test for an empty result must come first, as the comparison reads through it.
    if (!values || !std::equal(fixed.begin(), fixed.end(), values->begin()) ||
        !HasSession(request)) {
        return Notice();
    }
    // DL alone says which document is meant; the remaining values are then checked against what
    // that document's result page showed.
    const std::optional<DocumentId> document = ParseDocumentToken(PercentDecode((*values)[9]));
    if (!document) {
        return Notice();
    }
    const Special special = m_catalogue.LookUp(document->number).special;
    const ResultValues expected = ResultValuesFor(*document, special);
    // X-PLUS's MID holds an escape that the page wrote: it counts only as written.
    const std::string mid =
        special == Special::PlusValues ? (*values)[7] : PercentDecode((*values)[7]);
    // The missing values are ruled out first because the later comparisons read them. Only the
    // first character of DK counts: a page that shows "12" expects "1" here, and sending "12" is
    // refused.
    if (!expected.mid || !expected.dk || !expected.pi || expected.pi->empty() ||
        mid != *expected.mid || PercentDecode((*values)[8]) != expected.dk->substr(0, 1) ||
        PercentDecode((*values)[10]) != *expected.pi ||
        PercentDecode((*values)[11]) != ViewerPageNumber(*expected.pi)) {
        return Notice();
    }
    if (special == Special::ViewerError) {
        return Page(ErrorPage());
    }
    if (special == Special::ViewerNotice) {
        return Notice();
    }
    if (special == Special::ViewerAway) {
        return Away("viewer.html");
    }
    std::string link = "tjcontentdb.ipdl?N0000=502&N0001=" + DocumentToken(*document);
    if (special == Special::PlusValues) {
        link += std::string("&") + kPlusLinkKey + "=" + kPlusLinkValue;
    }
    HttpResponse response =
        Page(ViewerPage(Caption(*document), link,
                        special == Special::NoLink ? PathQuoting::Single : PathQuoting::Double));
    // The true answer is this viewer page; the PDF for another number follows 300 ms later on the
    // same connection. If the client's next request has come by then, its answer goes out in the
    // same write, or another 300 ms later for ViewerUnaskedLate. None of this happens when the
    // connection is closed after the page.
    if (special == Special::ViewerUnasked || special == Special::ViewerUnaskedLate) {
        auto unasked = std::make_shared<HttpResponse>();
        unasked->contentType = "application/pdf";
        unasked->body = PdfBody(document->code, kUnaskedNumber, m_catalogue.LookUp("").pdfSize);
        response.unasked = std::move(unasked);
        response.unaskedAfterMs = kUnaskedAfterMs;
        response.heldMs = special == Special::ViewerUnaskedLate ? kUnaskedAfterMs : 0;
    }
    return response;
}

HttpResponse IpdlService::Content(const HttpRequest& request) const {
    // X-PLUS's link has a key more, whose value must come back as written.
    const auto plus = ExactQuery(request.query, {"N0000", "N0001", kPlusLinkKey});
    // The keys must match exactly, so a link with the third key fails the two-key form and the
    // other way round. In both forms the first two values are at the same places.
    const auto values = plus ? plus : ExactQuery(request.query, {"N0000", "N0001"});
    if (!values || (*values)[0] != "502" || !HasSession(request)) {
        return Notice();
    }
    // Unlike in Viewer, the token is not decoded first, so it has to come back just as the link
    // wrote it.
    const std::optional<DocumentId> document = ParseDocumentToken((*values)[1]);
    if (!document) {
        return Notice();
    }
    const CatalogueEntry entry = m_catalogue.LookUp(document->number);
    // Both sides must agree: a PlusValues document needs the extra key with its exact value, and
    // any other document must come without it.
    if ((entry.special == Special::PlusValues) != (plus && (*plus)[2] == kPlusLinkValue)) {
        return Notice();
    }
    // These cases replace the PDF or wrap it and return at once. The second switch below keeps the
    // PDF and changes only how it is delivered.
    switch (entry.special) {
    case Special::PdfError:
        return Page(ErrorPage(), 500);
    case Special::Pdf404:
        return Page(PlainPage("Not Found", "<P>The document is not available.</P>\r\n"), 404);
    case Special::PdfNotice:
        return Notice();
    case Special::PdfEmpty: {
        HttpResponse response = Page("");
        response.contentType = "application/pdf";
        return response;
    }
    case Special::PdfLoop:
        return RedirectToItself(request);
    case Special::PdfAway:
        return Away("document.pdf");
    case Special::PdfNoticeAsPdf:
        return Typed(NoticePage(m_serviceHost), "application/pdf");
    case Special::PdfNoticeAsText:
        return Typed(NoticePage(m_serviceHost), "text/plain");
    case Special::PdfNoticeUntyped:
        return Typed(NoticePage(m_serviceHost), "");
    case Special::PdfPortal:
        return Page(PortalPage());
    case Special::PdfText:
        return Typed("The document server is busy. Please try again later.\r\n", "text/plain");
    case Special::PdfGif:
        return Typed(std::string(std::begin(kGif), std::end(kGif)), "image/gif");
    case Special::PdfGzip:
    case Special::PdfGzipTransfer: {
        // Compressed although the request named no encoding it accepts.
        HttpResponse response =
            Typed(GzipLiterals(PdfBody(document->code, document->number, entry.pdfSize)),
                  "application/pdf");
        // Content-Encoding describes the body itself, so the compressed size can be announced.
        // Transfer-Encoding must not be combined with Content-Length in HTTP/1.1, so there the
        // close ends the body.
        if (entry.special == Special::PdfGzip) {
            response.headers.emplace_back("Content-Encoding", "gzip");
        } else {
            response.headers.emplace_back("Transfer-Encoding", "gzip");
            response.delivery.announced = false;
        }
        return response;
    }
    default:
        break;
    }

    // The body is produced after this function has returned, so the lambda shares ownership of the
    // generator; a reference to a local object would dangle by then.
    auto generator =
        std::make_shared<const PdfBodyGenerator>(document->code, document->number, entry.pdfSize);
    HttpResponse response;
    response.contentType = "application/pdf";
    response.fillSize = generator->Size();
    response.fill = [generator](std::uint64_t offset, char* out, std::size_t n) {
        generator->Fill(offset, out, n);
    };
    switch (entry.special) {
    // The full size is announced, so a client can notice the missing half by counting, although
    // the close itself is a normal one.
    case Special::PdfCut:
        response.delivery = {Delivery::Mode::CloseAfter, response.fillSize / 2, 0, 0};
        break;
    case Special::PdfReset:
        response.delivery = {Delivery::Mode::ResetAfter, response.fillSize / 2, 0, 0};
        break;
    case Special::PdfStall:
        response.delivery = {Delivery::Mode::StallAfter, 4 * 1024, 0, 0};
        break;
    // 16 KiB every 100 ms is about 160 KiB a second: slow, but steady.
    case Special::PdfSlow:
        response.delivery = {Delivery::Mode::Paced, 0, 16 * 1024, 100};
        break;
    // The last value leaves out Content-Length, so the early close looks like a proper end and
    // only the PDF's own content shows the cut.
    case Special::PdfCutUnannounced:
        response.delivery = {Delivery::Mode::CloseAfter, response.fillSize / 2, 0, 0, false};
        break;
    // Turning the announcement off keeps a third Content-Length out of the head. For a body of
    // 1000 bytes the two lines say 500 and 1000, while all 1000 bytes are sent.
    case Special::PdfTwoLengths:
        // The shorter first: a client that takes the last line reads it all.
        response.delivery.announced = false;
        response.headers.emplace_back("Content-Length", std::to_string(response.fillSize / 2));
        response.headers.emplace_back("Content-Length", std::to_string(response.fillSize));
        break;
    case Special::PdfDrip:
        response.delivery = {Delivery::Mode::Paced, 0, 1, 1000};
        break;
    // 15 bytes every 100 ms make 150 bytes a second, against the single byte a second of PdfDrip.
    case Special::PdfDrip150:
        response.delivery = {Delivery::Mode::Paced, 0, 15, 100};
        break;
    // Only the announcement changes: the client is not told a size, while the number of bytes
    // still comes from the catalogue entry.
    case Special::PdfEndless:
        response.delivery.announced = false;
        break;
    default:
        break;
    }
    // Comes last because it replaces the delivery chosen above, announcement included. With
    // failingTries at 2, the first two requests get half the PDF and a reset, and the third gets
    // the chosen delivery. Requests answered by the first switch do not count as tries.
    if (entry.failingTries > 0 && FailsThisTry("pdf", document->number, entry.failingTries)) {
        response.delivery = {Delivery::Mode::ResetAfter, response.fillSize / 2, 0, 0};
    }
    return response;
}
