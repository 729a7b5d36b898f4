/*
 * Answers the test endpoints, each of which provokes one kind of server behaviour chosen by the
 * path and tuned by the query. Answer picks the endpoint by name, checks its parameters and
 * returns a response; it sends nothing itself. Bodies are either a string or a fill function with
 * a size, and the delivery fields describe how the bytes are to go out. Page and PDF answers also
 * pass through ApplyBodyOptions, which alters the finished response. Unusable parameters give a
 * 400 page that names what is needed.
 */
#include "tools/standin/test_endpoints.h"

#include "tools/standin/gzip_literals.h"
#include "tools/standin/pages.h"
#include "tools/standin/pdf_body.h"
#include "tools/standin/test_text.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

// Reads "key=<digits>" from the query; nothing when absent or not a number.
std::optional<std::uint64_t> Count(const HttpRequest& request, std::string_view key) {
    const std::optional<std::string> text = QueryValue(request.query, key);
    // The limit of 15 digits keeps stoull from overflowing. A value of 0 is a result like any
    // other, so callers test for absence and check for zero themselves where it matters.
    if (!text || text->empty() || text->size() > 15 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(*text);
}

// Stores only the size and the function that makes the bytes, so a huge body costs no memory here.
HttpResponse Text(std::uint64_t bytes, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.fillSize = bytes;
    response.fill = FillTestText;
    return response;
}

// A body larger than this is not compressed in memory.
constexpr std::uint64_t kMaxGzipBytes = 64ULL * 1024 * 1024;

HttpResponse Pdf(std::uint64_t bytes) {
    // The fill function shares ownership of the generator, which therefore lives as long as any
    // copy of that function, well after this call has returned.
    auto generator = std::make_shared<const PdfBodyGenerator>(kTestPdfCode, kTestPdfNumber, bytes);
    HttpResponse response;
    response.contentType = "application/pdf";
    response.fillSize = generator->Size();
    response.fill = [generator](std::uint64_t offset, char* out, std::size_t n) {
        generator->Fill(offset, out, n);
    };
    return response;
}

// The ways a page or PDF answer may lie about itself, from the query:
//   unannounced=1     no Content-Length, the close ends the body
//   type=T            Content-Type T; empty: none at all
//   lengths=A,B,...   these Content-Length lines in place of the true one
//   gzip=content      the body gzip-compressed, Content-Encoding: gzip
//   gzip=transfer     the same with Transfer-Encoding: gzip and no length
//   after=M           M bytes of the body, then a normal close
//   chunk=K&ms=T      K bytes at a time, T ms between them
// False, with the reason in why, when a value is not usable.
bool ApplyBodyOptions(const HttpRequest& request, HttpResponse& response, std::string& why) {
    if (QueryValue(request.query, "unannounced") == "1") {
        response.delivery.announced = false;
    }
    if (const auto after = Count(request, "after")) {
        response.delivery.mode = Delivery::Mode::CloseAfter;
        response.delivery.after = *after;
    }
    const auto chunk = Count(request, "chunk");
    const auto ms = Count(request, "ms");
    // Either parameter without the other is refused, and so is a chunk of 0, which would never
    // move the body forward. When usable, they replace the mode that after has set above.
    if (chunk || ms) {
        if (!chunk || *chunk == 0 || !ms || *ms > 60000) {
            why = "chunk=K needs ms=T (K 1 or more, T 60000 at most)";
            return false;
        }
        response.delivery.mode = Delivery::Mode::Paced;
        response.delivery.chunk = static_cast<std::size_t>(*chunk);
        response.delivery.intervalMs = static_cast<int>(*ms);
    }
    if (const std::optional<std::string> type = QueryValue(request.query, "type")) {
        // The value becomes part of a header line, where a line end would begin another header.
        if (type->find_first_of("\r\n") != std::string::npos) {
            why = "type must be one line";
            return false;
        }
        response.contentType = *type;
    }
    if (const std::optional<std::string> lengths = QueryValue(request.query, "lengths")) {
        if (lengths->empty() || lengths->find_first_not_of("0123456789,") != std::string::npos) {
            why = "lengths needs numbers separated by commas";
            return false;
        }
        // The true length is switched off so that only the listed ones appear.
        response.delivery.announced = false;
        std::size_t start = 0;
        // The bound includes the size itself, so the text after the last comma counts even when
        // empty: "5,7" gives lines with 5 and 7, while "5," gives one with 5 and one with no
        // value.
        while (start <= lengths->size()) {
            const std::size_t comma = std::min(lengths->find(',', start), lengths->size());
            response.headers.emplace_back("Content-Length", lengths->substr(start, comma - start));
            start = comma + 1;
        }
    }
    if (const std::optional<std::string> gzip = QueryValue(request.query, "gzip")) {
        // The size is checked before the buffer below is allocated, since a page may be asked for
        // with a size far beyond memory.
        if ((*gzip != "content" && *gzip != "transfer") || response.BodySize() > kMaxGzipBytes) {
            why = "gzip needs content or transfer, and a body of 64 MiB at most";
            return false;
        }
        std::string plain(static_cast<std::size_t>(response.BodySize()), '\0');
        // Compression needs the whole body at once, so a generated one is first written out in
        // full.
        if (response.fill) {
            response.fill(0, plain.data(), plain.size());
        } else {
            plain = response.body;
        }
        response.body = GzipLiterals(plain);
        // The generator still describes the uncompressed bytes, so it is dropped along with its
        // size and the response keeps only the compressed string.
        response.fill = nullptr;
        response.fillSize = 0;
        if (*gzip == "content") {
            response.headers.emplace_back("Content-Encoding", "gzip");
        } else {
            response.headers.emplace_back("Transfer-Encoding", "gzip");
            // HTTP does not allow a Content-Length next to a Transfer-Encoding.
            response.delivery.announced = false;
        }
    }
    return true;
}

HttpResponse Html(std::string html, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(html);
    return response;
}

HttpResponse BadRequest(const std::string& why) {
    HttpResponse response =
        Html(PlainPage("Bad request", "<P>" + HtmlEscape(why) + "</P>\r\n"), 400);
    return response;
}

// The location goes into the header unchecked; callers pass a constant or a value they have
// already tested.
HttpResponse Redirect(const std::string& location) {
    HttpResponse response = Html(PlainPage("Moved", "<P>Moved.</P>\r\n"), 302);
    response.headers.emplace_back("Location", location);
    return response;
}

std::string Echo(const HttpRequest& request) {
    std::string text = request.requestLine + "\n";
    for (const std::string& line : request.headerLines) {
        text += line + "\n";
    }
    // The blank line appears only when a body follows, so a request without one ends after its
    // last header line.
    if (!request.body.empty()) {
        text += "\n" + request.body;
    }
    return text;
}

} // namespace

HttpResponse TestEndpoints::Answer(const HttpRequest& request) const {
    // The path must begin with the prefix, which Router checks before it calls. The size of the
    // array counts its terminating null, hence the - 1.
    const std::string name = request.path.substr(sizeof kTestPrefix - 1);

    if (name == "page" || name == "pdf") {
        const auto bytes = Count(request, "bytes");
        // PdfBodyGenerator would raise a smaller size to its minimum; refusing it here means the
        // body has exactly the size the test asked for.
        if (!bytes || (name == "pdf" && *bytes < kMinPdfBodySize)) {
            return BadRequest(name + " needs bytes=N (a PDF 64 at least)");
        }
        HttpResponse response = name == "page" ? Text(*bytes) : Pdf(*bytes);
        std::string why;
        if (!ApplyBodyOptions(request, response, why)) {
            return BadRequest(why);
        }
        return response;
    }
    if (name == "error") {
        return Html(ErrorPage());
    }
    if (name == "notice") {
        return Html(NoticePage(m_serviceHost));
    }
    if (name == "status") {
        const auto code = Count(request, "code");
        const auto bytes = Count(request, "bytes");
        if (!code || *code < 200 || *code > 599 || !bytes) {
            return BadRequest("status needs code=200..599 and bytes=N");
        }
        HttpResponse response = Text(*bytes, static_cast<int>(*code));
        if (const std::optional<std::string> wait = QueryValue(request.query, "retry-after")) {
            if (wait->find_first_of("\r\n") != std::string::npos) {
                return BadRequest("retry-after may not hold a line end");
            }
            response.headers.emplace_back("Retry-After", *wait);
        }
        return response;
    }
    if (name == "cut" || name == "reset") {
        const auto bytes = Count(request, "bytes");
        const auto after = Count(request, "after");
        if (!bytes || !after) {
            return BadRequest(name + " needs bytes=N and after=M");
        }
        HttpResponse response = Text(*bytes);
        response.delivery.mode =
            name == "cut" ? Delivery::Mode::CloseAfter : Delivery::Mode::ResetAfter;
        // The cut cannot lie beyond the body: bytes=20 with after=50 becomes 20.
        response.delivery.after = std::min(*after, *bytes);
        return response;
    }
    if (name == "stall") {
        const auto after = Count(request, "after");
        if (!after) {
            return BadRequest("stall needs after=M");
        }
        // The body is 1000 bytes longer than the stalling point, so something is always still
        // owed: after=500 announces 1500.
        HttpResponse response = Text(*after + 1000);
        response.delivery.mode = Delivery::Mode::StallAfter;
        response.delivery.after = *after;
        return response;
    }
    if (name == "head-stall") {
        const auto after = Count(request, "after");
        if (!after) {
            return BadRequest("head-stall needs after=M");
        }
        HttpResponse response = Text(10);
        response.delivery.mode = Delivery::Mode::HeadStall;
        response.delivery.after = *after;
        return response;
    }
    if (name == "silent") {
        HttpResponse response;
        response.delivery.mode = Delivery::Mode::Silent;
        return response;
    }
    if (name == "slow") {
        const auto bytes = Count(request, "bytes");
        const auto chunk = Count(request, "chunk");
        const auto ms = Count(request, "ms");
        // The same limits as for chunk and ms on a page, except that here both must be given. A
        // minute between chunks is the longest pause.
        if (!bytes || !chunk || *chunk == 0 || !ms || *ms > 60000) {
            return BadRequest("slow needs bytes=N, chunk=K (1 or more) and ms=T (60000 at most)");
        }
        HttpResponse response = Text(*bytes);
        response.delivery.mode = Delivery::Mode::Paced;
        response.delivery.chunk = static_cast<std::size_t>(*chunk);
        response.delivery.intervalMs = static_cast<int>(*ms);
        return response;
    }
    if (name == "twice") {
        const auto bytes = Count(request, "bytes");
        const auto ms = Count(request, "ms");
        if (!bytes || !ms || *ms > 60000) {
            return BadRequest("twice needs bytes=N and ms=T (60000 at most)");
        }
        HttpResponse response = Text(*bytes);
        response.delivery.mode = Delivery::Mode::Twice;
        response.delivery.intervalMs = static_cast<int>(*ms);
        return response;
    }
    if (name == "redirect") {
        const std::optional<std::string> to = QueryValue(request.query, "to");
        // A decoded line end would let the query write headers of its own.
        if (!to || to->empty() || std::any_of(to->begin(), to->end(), [](char c) {
                // Where char is signed, bytes from 0x80 up would be negative and count as control
                // characters without the cast.
                return static_cast<unsigned char>(c) < 0x20;
            })) {
            return BadRequest("redirect needs to=PATH without control characters");
        }
        return Redirect(*to);
    }
    if (name == "loop") {
        // Points back at this endpoint, so the chain ends only when the client gives up.
        return Redirect("/test/loop");
    }
    if (name == "set-cookie") {
        std::string value;
        if (request.query.rfind("v=", 0) == 0) {
            // Here v must be the first parameter. For v=abc&x=1 the ampersand is at 5, which
            // leaves 3 characters; without one the length is huge and substr stops at the end of
            // the query.
            value = request.query.substr(2, request.query.find('&') - 2);
        }
        HttpResponse response = Html(PlainPage("Cookie", "<P>A probe cookie was set.</P>\r\n"));
        response.headers.emplace_back("Set-Cookie", "probe=" + value + "; Path=/");
        return response;
    }
    if (name == "echo") {
        HttpResponse response = Html(Echo(request));
        // Plain text, so that markup characters in the request are shown as they came.
        response.contentType = "text/plain";
        return response;
    }
    return Html(PlainPage("Not Found", "<P>No such test endpoint.</P>\r\n"), 404);
}
