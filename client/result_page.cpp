/*
 * Cuts values out of a result page's text by pattern and builds the viewer page's address from
 * them; the viewer page's text then yields the content link. Nothing is fetched here: callers pass
 * in page text and get addresses back. A value that isn't found leaves its field marked missing
 * with empty text, and the address is built without consulting that mark.
 */
#include "client/result_page.h"

#include "client/service_pages.h"
#include "client/url.h"
#include "settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Missing when the pattern does not occur, or when its group begins at the
// very end of the page.
PageField ReadField(const std::string& page, const char* pattern) {
    const PageValue found = FindPageValue(page, pattern);
    if (!found.found || found.position >= page.size()) {
        return {};
    }
    return {false, found.value};
}

// DK's group stands last and is always empty: the value is the one character
// where it begins.
PageField ReadDk(const std::string& page) {
    const PageValue found = FindPageValue(page, "var DK=(.*?)");
    // The bound check also keeps the index into page below in range.
    if (!found.found || found.position >= page.size()) {
        return {};
    }
    return {false, std::string(1, page[found.position])};
}

} // namespace

ResultPage ReadResultPage(const std::string& page) {
    ResultPage values;
    values.mid = ReadField(page, "var MID=\"(.*?)\"");
    values.dk = ReadDk(page);
    values.dl = ReadField(page, "DL\\[0\\]=\"(.*?)\"");
    values.pi = ReadField(page, "PI\\[0\\]=\"(.*?)\"");
    return values;
}

int PageNumberOf(const std::string& pi) {
    // PI "0012345" is cut to "0012" and gives 12; an empty PI gives 0, since substr from 0 accepts
    // an empty string.
    return static_cast<int>(std::strtol(pi.substr(0, 4).c_str(), nullptr, 10));
}

std::string ViewerAddress(const ResultPage& values) {
    char fourDigits[16];
    // Puts back the leading zeros the number lost: 12 becomes "0012", and a missing PI "0000".
    std::snprintf(fourDigits, sizeof fourDigits, "%04d", PageNumberOf(values.pi.text));
    return std::string("http://") + DocumentHost +
           "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1&N0000=501" +
           "&N0001=" + EncodePageValue(values.mid.text) +
           "&N0002=" + EncodePageValue(values.dk.text) +
           "&N0500=" + EncodePageValue(values.dl.text) +
           "&N0501=" + EncodePageValue(values.pi.text) + "&N0502=" + fourDigits;
}

std::optional<std::string> ContentAddress(const std::string& viewerPage) {
    const PageValue link = FindPageValue(viewerPage, "\"(tjcontentdb.ipdl\\?.*?)\"");
    if (!link.found) {
        return std::nullopt;
    }
    // The captured link starts at "tjcontentdb.ipdl?", without a slash, so one is added after the
    // host.
    return std::string("http://") + DocumentHost + "/" + EncodePagePath(link.value);
}
