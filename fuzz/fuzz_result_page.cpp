// The input read as a result page into the viewer request, and as a viewer page into the content
// link: whatever the page holds, the addresses keep their fixed beginnings.
#include "client/result_page.h"
#include "fuzz/page_scan.h"
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The content link's "." matches any byte and its letters any case, as the pattern reads them;
// a byte that may not stand in an address arrives percent-encoded.
bool IsContentLinkAt(const std::string& address, std::size_t at) {
    constexpr std::string_view kScript = "tjcontentdb";
    if (FindText(address, at, kScript, false) != at) {
        return false;
    }
    std::size_t next = at + kScript.size();
    next += next < address.size() && address[next] == '%' ? 3 : 1;
    return FindText(address, next, "ipdl?", false) == next;
}

// A value read between double quotes ends at the first one.
bool QuotedValueIsSound(const PageField& field) {
    return field.missing || field.text.find('"') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);

    const ResultPage values = ReadResultPage(page);
    if (!values.dk.missing && values.dk.text.size() != 1) {
        std::abort();
    }
    if (!QuotedValueIsSound(values.mid) || !QuotedValueIsSound(values.dl) ||
        !QuotedValueIsSound(values.pi)) {
        std::abort();
    }
    // Four characters hold at most four digits, or a sign and three.
    const int pageNumber = PageNumberOf(values.pi.text);
    if (pageNumber < -999 || pageNumber > 9999) {
        std::abort();
    }
    const std::string viewer = ViewerAddress(values);
    if (!StartsWith(viewer,
                    std::string("http://") + DocumentHost +
                        "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                        "&N0000=501&N0001=")) {
        std::abort();
    }

    const std::optional<std::string> content = ContentAddress(page);
    const std::string server = std::string("http://") + DocumentHost + "/";
    if (content && (!StartsWith(*content, server) || !IsContentLinkAt(*content, server.size()))) {
        std::abort();
    }
    return 0;
}
