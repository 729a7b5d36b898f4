// A plain scan for the fixed texts that the client's patterns look for, written without a regex
// engine so that a fault in how a pattern is compiled or searched shows as a disagreement.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

// Where text first occurs in page at or after from, letter case ignored for ASCII letters only
// (as in the "C" locale the pattern engine uses); with dotIsAny, each "." in text stands for any
// byte. npos when it does not occur.
inline std::size_t FindText(std::string_view page, std::size_t from, std::string_view text,
                            bool dotIsAny) {
    for (std::size_t start = from; start + text.size() <= page.size(); ++start) {
        std::size_t k = 0;
        for (; k < text.size(); ++k) {
            const unsigned char want = static_cast<unsigned char>(text[k]);
            const unsigned char got = static_cast<unsigned char>(page[start + k]);
            if (!(dotIsAny && want == '.') && std::tolower(want) != std::tolower(got)) {
                break;
            }
        }
        if (k == text.size()) {
            return start;
        }
    }
    return std::string_view::npos;
}
