/*
 * Reads values out of the service's pages by regular expression, tells its error and notice pages
 * from the rest, and sends the entry request. Both page functions use one search helper that keeps
 * three outcomes apart: a match, no match, and a search that threw. A throw means "not found" to
 * FindPageValue but a rejected page to CheckServicePage.
 */
#include "client/service.h"

#include "client/fetch.h"
#include "settings.h"

#include <boost/regex.hpp>

#include <exception>
#include <optional>

namespace {

constexpr auto kPatternSyntax = boost::regex::perl | boost::regex::icase | boost::regex::mod_s;

// A search that cannot finish (the engine's complexity limit, a bad pattern)
// is reported as nothing instead of escaping.
std::optional<boost::smatch> Search(const std::string& page, const std::string& pattern) {
    try {
        const boost::regex re(pattern, kPatternSyntax);
        boost::smatch match;
        if (boost::regex_search(page, match, re)) {
            return match;
        }
        // A default-constructed smatch is empty(), so "no match" stays distinct from the nullopt
        // of a failed search.
        return boost::smatch{};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The host goes into a pattern as plain text: "a.b" becomes "a\.b", whose dot matches only a dot.
std::string EscapeForPattern(const std::string& literal) {
    std::string out;
    for (const char c : literal) {
        if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

PageValue FindPageValue(const std::string& page, const std::string& pattern) {
    PageValue result;
    const std::optional<boost::smatch> match = Search(page, pattern);
    if (!match || match->empty()) {
        return result;
    }
    result.found = true;
    // A pattern without a group still sets found, but value stays empty and position 0.
    if (match->size() > 1) {
        result.value = (*match)[1].str();
        result.position = static_cast<std::size_t>(match->position(1));
    }
    return result;
}

bool CheckServicePage(const std::string& page) {
    const std::string markers[] = {
        "<TITLE>500 Server Error</TITLE>",
        "\"/images/r_hand.gif\"",
        EscapeForPattern(ServiceHost) + "/homepg(.*?)\\.ipdl",
    };
    for (const std::string& marker : markers) {
        const std::optional<boost::smatch> match = Search(page, marker);
        // A page the check cannot finish on is not trusted.
        if (!match || !match->empty()) {
            return false;
        }
    }
    return true;
}

bool OpenServiceSession() {
    std::string page;
    return FetchUrl("GET",
                    std::string("http://") + ServiceHost + "/Tokujitu/tjsogodb.ipdl?N0000=101", "",
                    page, "", false);
}
