// The page check on any bytes: it must not fail, and a page that holds one of the markers of the
// service's error and notice pages must never pass.
#include "client/service_pages.h"
#include "fuzz/page_scan.h"
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool HoldsMarker(const std::string& page) {
    if (FindText(page, 0, "<TITLE>500 Server Error</TITLE>", false) != std::string::npos ||
        FindText(page, 0, "\"/images/r_hand.gif\"", true) != std::string::npos) {
        return true;
    }
    // The home-page link's group may span any text, so ".ipdl" anywhere after the first
    // host-and-"/homepg" counts.
    const std::string link = std::string(ServiceHost) + "/homepg";
    const std::size_t start = FindText(page, 0, link, false);
    return start != std::string::npos &&
           FindText(page, start + link.size(), ".ipdl", false) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);
    // The other way round is allowed: a page the regex engine gives up on is refused although
    // it holds no marker.
    if (CheckServicePage(page) && HoldsMarker(page)) {
        std::abort();
    }
    return 0;
}
