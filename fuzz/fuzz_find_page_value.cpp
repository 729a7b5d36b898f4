// Every pattern the client reads a page with, on any bytes: the value found must be the page's
// own text at the position reported, and must be the one a plain scan finds.
#include "client/service_pages.h"
#include "fuzz/page_scan.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct PatternCase {
    const char* pattern;
    const char* opening;     // the fixed text in front of the first "(.*?)"
    std::size_t groupOffset; // where the group begins within opening
    bool dotIsAny;           // opening holds a "." that matches any byte
    bool closedByQuote;      // a double quote follows the group
};

constexpr std::array kPatterns{
    PatternCase{"\"(/NSAPITMP/.*?)\"", "\"/NSAPITMP/", 1, false, true},
    PatternCase{"var MID=\"(.*?)\"", "var MID=\"", 9, false, true},
    PatternCase{"var DK=(.*?)", "var DK=", 7, false, false},
    PatternCase{"DL\\[0\\]=\"(.*?)\"", "DL[0]=\"", 7, false, true},
    PatternCase{"PI\\[0\\]=\"(.*?)\"", "PI[0]=\"", 7, false, true},
    PatternCase{"\"(tjcontentdb.ipdl\\?.*?)\"", "\"tjcontentdb.ipdl?", 1, true, true},
};

// The first occurrence counts, and a lazy group ends at the first closing quote after the
// opening: so only the first opening can match, and only if a quote follows it.
PageValue ExpectedValue(const std::string& page, const PatternCase& c) {
    PageValue expected;
    const std::string_view opening(c.opening);
    const std::size_t start = FindText(page, 0, opening, c.dotIsAny);
    if (start == std::string_view::npos) {
        return expected;
    }
    const std::size_t groupEnd =
        c.closedByQuote ? page.find('"', start + opening.size()) : start + opening.size();
    if (groupEnd == std::string::npos) {
        return expected;
    }
    expected.found = true;
    expected.position = start + c.groupOffset;
    expected.value = page.substr(expected.position, groupEnd - expected.position);
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);
    for (const PatternCase& c : kPatterns) {
        const PageValue found = FindPageValue(page, c.pattern);
        if (found.found &&
            (found.position > page.size() || found.value.size() > page.size() - found.position ||
             page.compare(found.position, found.value.size(), found.value) != 0)) {
            std::abort();
        }
        const PageValue expected = ExpectedValue(page, c);
        if (found.found != expected.found || (found.found && (found.position != expected.position ||
                                                              found.value != expected.value))) {
            std::abort();
        }
    }
    return 0;
}
