#include "client/service_pages.h"

#include "client/literal_prefix.h"
#include "settings.h"

#include <boost/regex.hpp>

#include <exception>

namespace {

constexpr auto kPatternSyntax = boost::regex::perl | boost::regex::icase | boost::regex::mod_s;

enum class SearchResult { NoMatch, Match, GaveUp };

// Every match of pattern begins with its literal prefix, so the search can
// start at the first place the prefix occurs: the same first match is found
// without the regex engine walking the whole of a large page. A search that
// cannot finish (the engine's complexity limit, a bad pattern) is reported as
// such instead of escaping.
SearchResult Search(const std::string& page, const std::string& pattern, PageValue* value) {
    const std::size_t start = FindNoCase(page, LiteralPrefix(pattern));
    if (start == std::string::npos) {
        return SearchResult::NoMatch;
    }
    try {
        const boost::regex re(pattern, kPatternSyntax);
        boost::match_results<std::string::const_iterator> match;
        const auto flags = start > 0 ? boost::match_prev_avail : boost::match_default;
        if (!boost::regex_search(page.cbegin() + static_cast<std::ptrdiff_t>(start), page.cend(),
                                 match, re, flags)) {
            return SearchResult::NoMatch;
        }
        if (value != nullptr && match.size() > 1) {
            value->value = match[1].str();
            value->position = start + static_cast<std::size_t>(match.position(1));
        }
        return SearchResult::Match;
    } catch (const std::exception&) {
        return SearchResult::GaveUp;
    }
}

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
    result.found = Search(page, pattern, &result) == SearchResult::Match;
    if (!result.found) {
        result = PageValue{};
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
        // A page the check cannot finish on is not trusted either.
        if (Search(page, marker, nullptr) != SearchResult::NoMatch) {
            return false;
        }
    }
    return true;
}
