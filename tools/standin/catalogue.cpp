#include "tools/standin/catalogue.h"

#include "tools/standin/pdf_body.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

namespace {

constexpr std::uint64_t KiB = 1024;

// The array size must follow the list: a count set too high would leave pairs with an empty name
// and Special::None at the end. Names match exactly, case included.
constexpr std::array<std::pair<std::string_view, Special>, 56> kSpecials{{
    {"X-MISSING", Special::Missing},
    {"X-SINGLEQUOTE", Special::SingleQuote},
    {"X-MULTI", Special::Multi},
    {"X-LOWER", Special::Lower},
    {"X-SEARCH-ERROR", Special::SearchError},
    {"X-SEARCH-NOTICE", Special::SearchNotice},
    {"X-RESULT-ERROR", Special::ResultError},
    {"X-RESULT-NOTICE", Special::ResultNotice},
    {"X-RESULT-EMPTY", Special::ResultEmpty},
    {"X-RESULT-RESET", Special::ResultReset},
    {"X-RESULT-SILENT", Special::ResultSilent},
    {"X-RESULT-HUGE", Special::ResultHuge},
    {"X-RESULT-LOOP", Special::ResultLoop},
    {"X-NO-MID", Special::NoMid},
    {"X-NO-DK", Special::NoDk},
    {"X-NO-DL", Special::NoDl},
    {"X-NO-PI", Special::NoPi},
    {"X-EMPTY-PI", Special::EmptyPi},
    {"X-ALPHA-PI", Special::AlphaPi},
    {"X-PAGE3", Special::Page3},
    {"X-DK12", Special::Dk12},
    {"X-VIEWER-ERROR", Special::ViewerError},
    {"X-VIEWER-NOTICE", Special::ViewerNotice},
    {"X-NO-LINK", Special::NoLink},
    {"X-PDF-ERROR", Special::PdfError},
    {"X-PDF-404", Special::Pdf404},
    {"X-PDF-NOTICE", Special::PdfNotice},
    {"X-PDF-EMPTY", Special::PdfEmpty},
    {"X-PDF-LOOP", Special::PdfLoop},
    {"X-PDF-CUT", Special::PdfCut},
    {"X-PDF-RESET", Special::PdfReset},
    {"X-PDF-STALL", Special::PdfStall},
    {"X-PDF-SLOW", Special::PdfSlow},
    {"X-PDF-NOTICE-AS-PDF", Special::PdfNoticeAsPdf},
    {"X-PDF-NOTICE-AS-TEXT", Special::PdfNoticeAsText},
    {"X-PDF-NOTICE-UNTYPED", Special::PdfNoticeUntyped},
    {"X-PDF-PORTAL", Special::PdfPortal},
    {"X-PDF-TEXT", Special::PdfText},
    {"X-PDF-GIF", Special::PdfGif},
    {"X-PDF-CUT-UNANNOUNCED", Special::PdfCutUnannounced},
    {"X-PDF-TWO-LENGTHS", Special::PdfTwoLengths},
    {"X-PDF-DRIP", Special::PdfDrip},
    {"X-PDF-GZIP", Special::PdfGzip},
    {"X-PDF-GZIP-TRANSFER", Special::PdfGzipTransfer},
    {"X-PDF-ENDLESS", Special::PdfEndless},
    {"X-RESULT-DRIP", Special::ResultDrip},
    {"X-MID-ODD", Special::OddMid},
    {"X-PATH-ODD", Special::OddPath},
    {"X-PLUS", Special::PlusValues},
    {"X-SEARCH-AWAY", Special::SearchAway},
    {"X-RESULT-AWAY", Special::ResultAway},
    {"X-VIEWER-AWAY", Special::ViewerAway},
    {"X-PDF-AWAY", Special::PdfAway},
    {"X-VIEWER-UNASKED", Special::ViewerUnasked},
    {"X-VIEWER-UNASKED-LATE", Special::ViewerUnaskedLate},
    {"X-PDF-DRIP-150", Special::PdfDrip150},
}};

// "SIZE-<digits>" with an optional K or M; nothing for any other number.
std::optional<std::uint64_t> SizeFromNumber(std::string_view number) {
    constexpr std::string_view prefix = "SIZE-";
    if (number.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    number.remove_prefix(prefix.size());
    std::uint64_t unit = 1;
    // "SIZE-10K" leaves "10" with a unit of 1024, so 10240 bytes; "SIZE-K" leaves no digits and is
    // refused below.
    if (!number.empty() && (number.back() == 'K' || number.back() == 'M')) {
        unit = number.back() == 'K' ? KiB : KiB * KiB;
        number.remove_suffix(1);
    }
    // Fifteen digits stay below 10^15, so the loop below cannot overflow 64 bits. Leading zeros
    // count towards the limit.
    if (number.empty() || number.size() > 15) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The unit can still overflow: with M the largest value that passes is 17592186044415.
    // Dividing the maximum tests this without doing the multiplication that would wrap.
    if (value > std::numeric_limits<std::uint64_t>::max() / unit) {
        return std::nullopt;
    }
    return std::max(value * unit, kMinPdfBodySize);
}

// prefix + "<digits>", alone or followed by "-<tag>": the digits.
unsigned FailingTriesOf(std::string_view number, std::string_view prefix) {
    if (number.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    number.remove_prefix(prefix.size());
    // Without a '-' find gives npos and substr takes everything. "X-FLAKY-3-abc" yields "3", so 3
    // tries; at most three digits are taken, so 999 is the highest.
    const std::string_view digits = number.substr(0, number.find('-'));
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    unsigned tries = 0;
    for (const char c : digits) {
        tries = tries * 10 + static_cast<unsigned>(c - '0');
    }
    return tries;
}

} // namespace

CatalogueEntry Catalogue::LookUp(const std::string& number) const {
    CatalogueEntry entry;
    // A malformed or oversized SIZE number is no error: it falls back to the default size like an
    // ordinary number.
    entry.pdfSize = SizeFromNumber(number).value_or(m_defaultPdfSize);
    entry.failingTries = FailingTriesOf(number, "X-FLAKY-");
    entry.busySearches = FailingTriesOf(number, "X-BUSY-");
    for (const auto& [name, special] : kSpecials) {
        if (number == name) {
            entry.special = special;
        }
    }
    // Runs after the size is first set, because these cases need a fixed size whatever default was
    // configured; a cut after half the body, for instance, needs a body of known length.
    switch (entry.special) {
    case Special::PdfCut:
    case Special::PdfReset:
    case Special::PdfStall:
    case Special::PdfCutUnannounced:
    case Special::PdfTwoLengths:
        entry.pdfSize = 64 * KiB;
        break;
    case Special::PdfSlow:
        entry.pdfSize = 256 * KiB;
        break;
    case Special::PdfEndless:
        entry.pdfSize = std::uint64_t{1} << 60;
        break;
    case Special::PdfDrip150:
        entry.pdfSize = KiB * KiB * KiB;
        break;
    default:
        break;
    }
    return entry;
}

bool IsKindCode(const std::string& code) {
    static constexpr std::array<std::string_view, 11> kCodes{"A", "B",  "C", "N1", "A1", "H",
                                                             "U", "U1", "Y", "Z",  "I"};
    return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::string DocumentToken(const DocumentId& document) {
    static constexpr char hex[] = "0123456789abcdef";
    // LF can separate the two because no kind code contains one. Code "A" with number "1" gives
    // "410a31".
    const std::string plain = document.code + "\n" + document.number;
    std::string token;
    token.reserve(plain.size() * 2);
    for (const char c : plain) {
        // Where char is signed, a byte from 0x80 up would be negative, and its shifted value would
        // index before the hex table.
        const auto byte = static_cast<unsigned char>(c);
        token += hex[byte >> 4];
        token += hex[byte & 0x0F];
    }
    return token;
}

std::optional<DocumentId> ParseDocumentToken(const std::string& token) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    // An even length also makes token[i + 1] below a valid index.
    if (token.empty() || token.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string plain;
    for (std::size_t i = 0; i < token.size(); i += 2) {
        const int high = nibble(token[i]);
        const int low = nibble(token[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        plain += static_cast<char>(high * 16 + low);
    }
    // Splits at the first LF, so any further LF stays part of the number.
    const std::size_t lineEnd = plain.find('\n');
    if (lineEnd == std::string::npos) {
        return std::nullopt;
    }
    DocumentId document{plain.substr(0, lineEnd), plain.substr(lineEnd + 1)};
    // A token made from an unknown code or an empty number therefore does not parse back.
    if (!IsKindCode(document.code) || document.number.empty()) {
        return std::nullopt;
    }
    return document;
}
