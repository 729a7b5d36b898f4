// Which documents the stand-in knows and how each one behaves. Every number
// is found, with a PDF of the --pdf-size, except these (numbers as the client
// means them, after percent-decoding):
//
//   SIZE-<n>, SIZE-<n>K, SIZE-<n>M   found; PDF of n bytes, KiB or MiB (64 at least)
//   X-MISSING         search page names no result path: not found
//   X-SINGLEQUOTE     search page names the path between single quotes only
//   X-MULTI           search page names several /NSAPITMP/ paths; only the first works,
//                     the others lead to notice pages
//   X-LOWER           search page writes the path as /nsapitmp/...; that path is served
//   X-SEARCH-ERROR    search answers the error page
//   X-SEARCH-NOTICE   search answers the notice page
//   X-RESULT-ERROR    result page is the error page
//   X-RESULT-NOTICE   result page is the notice page
//   X-RESULT-EMPTY    result page has an empty body
//   X-RESULT-RESET    result page announced in full, connection reset after half of it
//   X-RESULT-SILENT   result request read, nothing sent until the client leaves
//   X-RESULT-HUGE     result page of 256 MiB, far over what a client should hold
//   X-RESULT-LOOP     result page redirects to itself, forever
//   X-NO-MID          result page lacks var MID
//   X-NO-DK           result page lacks var DK
//   X-NO-DL           result page lacks DL[0]
//   X-NO-PI           result page lacks PI[0]
//   X-EMPTY-PI        PI[0]=""
//   X-ALPHA-PI        PI[0]="ABCD0001": page number 0
//   X-PAGE3           PI[0]="00030000": page number 3
//   X-DK12            var DK=12; (the viewer request carries its first character)
//   X-VIEWER-ERROR    viewer page is the error page
//   X-VIEWER-NOTICE   viewer page is the notice page
//   X-NO-LINK         viewer page has the content link between single quotes only
//   X-PDF-ERROR       content answers status 500 with the error page
//   X-PDF-404         content answers status 404 with a small HTML page
//   X-PDF-NOTICE      content answers the notice page (status 200)
//   X-PDF-EMPTY       content answers status 200 with an empty body
//   X-PDF-LOOP        content redirects to itself, forever
//   X-PDF-CUT         PDF announced as 64 KiB, connection closed after half of it
//   X-PDF-RESET       the same, but the connection is reset after half of it
//   X-PDF-STALL       PDF headers and 4 KiB of body, then nothing until the client leaves
//   X-PDF-SLOW        PDF of 256 KiB sent 16 KiB every 100 ms
//   X-PDF-NOTICE-AS-PDF   content answers the notice page typed application/pdf
//   X-PDF-NOTICE-AS-TEXT  the same typed text/plain
//   X-PDF-NOTICE-UNTYPED  the same without a Content-Type
//   X-PDF-PORTAL      content answers a captive portal's sign-in page (status 200)
//   X-PDF-TEXT        content answers a line of plain text (text/plain)
//   X-PDF-GIF         content answers a GIF picture (image/gif)
//   X-PDF-CUT-UNANNOUNCED  PDF of 64 KiB without Content-Length, closed after half of it
//   X-PDF-TWO-LENGTHS PDF of 64 KiB with two Content-Length lines, 32768 and then 65536
//   X-PDF-DRIP        PDF sent one byte a second
//   X-PDF-GZIP        PDF gzip-compressed with Content-Encoding: gzip, never asked for
//   X-PDF-GZIP-TRANSFER  the same with Transfer-Encoding: gzip and no length
//   X-PDF-ENDLESS     a PDF without length that never ends
//   X-RESULT-DRIP     result page of over 4 KiB sent 32 bytes every 100 ms
//   X-MID-ODD         MID holds a blank, '#', '&', '+', '%', a tab, '<', '>' and a
//                     non-ASCII letter; the viewer page answers only when it arrives intact
//   X-PATH-ODD        the result path carries a query with those characters; the
//                     result page answers only when it arrives intact
//   X-PLUS            MID ends in "1+2%41" and the content link carries "&N0202=1+2":
//                     values as a server writes them into an address; the viewer page
//                     and the PDF answer only when they come back byte for byte so
//   X-VIEWER-UNASKED  300 ms after the viewer page, an answer nobody asked for (the
//                     PDF of X-UNASKED), with the answer to the request that came
//                     meanwhile right behind it in the same write
//   X-VIEWER-UNASKED-LATE  the same, with the true answer held back 300 ms, so that
//                     it comes as the answer to the client's next request
//   X-PDF-DRIP-150    PDF announced as 1 GiB, sent 15 bytes every 100 ms (150 B/s)
//   X-SEARCH-AWAY, X-RESULT-AWAY, X-VIEWER-AWAY, X-PDF-AWAY
//                     that request answers 302 to <away base>/search.html,
//                     result.html, viewer.html or document.pdf (another scheme)
//
// Numbers that fail a few tries first, each counted on its own for the
// stand-in's lifetime:
//
//   X-FLAKY-<n>, X-FLAKY-<n>-<tag>   the first n PDF requests of that exact number
//                     are reset after half the body, later ones get the whole PDF;
//                     a tag of one's own starts a fresh count
//   X-BUSY-<n>, X-BUSY-<n>-<tag>     the first n searches of that exact number
//                     are answered 503 Service Unavailable with Retry-After: 1
//
// Numbers may hold '/', blanks or any other byte; they are found as usual.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class Special {
    None,
    Missing,
    SingleQuote,
    Multi,
    Lower,
    SearchError,
    SearchNotice,
    ResultError,
    ResultNotice,
    ResultEmpty,
    ResultReset,
    ResultSilent,
    ResultHuge,
    ResultLoop,
    NoMid,
    NoDk,
    NoDl,
    NoPi,
    EmptyPi,
    AlphaPi,
    Page3,
    Dk12,
    ViewerError,
    ViewerNotice,
    NoLink,
    PdfError,
    Pdf404,
    PdfNotice,
    PdfEmpty,
    PdfLoop,
    PdfCut,
    PdfReset,
    PdfStall,
    PdfSlow,
    PdfNoticeAsPdf,
    PdfNoticeAsText,
    PdfNoticeUntyped,
    PdfPortal,
    PdfText,
    PdfGif,
    PdfCutUnannounced,
    PdfTwoLengths,
    PdfDrip,
    PdfGzip,
    PdfGzipTransfer,
    PdfEndless,
    ResultDrip,
    OddMid,
    OddPath,
    PlusValues,
    SearchAway,
    ResultAway,
    ViewerAway,
    PdfAway,
    ViewerUnasked,
    ViewerUnaskedLate,
    PdfDrip150,
};

struct CatalogueEntry {
    Special special = Special::None;
    std::uint64_t pdfSize = 0;
    unsigned failingTries = 0; // PDF requests that fail before one succeeds
    unsigned busySearches = 0; // searches answered 503 before one is served
};

// One document: its kind code and its number as the client means it.
struct DocumentId {
    std::string code;
    std::string number;
};

class Catalogue {
public:
    explicit Catalogue(std::uint64_t defaultPdfSize) : m_defaultPdfSize(defaultPdfSize) {}

    CatalogueEntry LookUp(const std::string& number) const;

private:
    std::uint64_t m_defaultPdfSize;
};

// One of the service's kind codes: A B C N1 A1 H U U1 Y Z I.
bool IsKindCode(const std::string& code);

// The document in a form that goes into paths and queries unencoded (lower
// case hex of code LF number), so that later requests name it without any
// state kept here.
std::string DocumentToken(const DocumentId& document);
[[nodiscard]] std::optional<DocumentId> ParseDocumentToken(const std::string& token);
