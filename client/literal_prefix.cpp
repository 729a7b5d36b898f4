#include "client/literal_prefix.h"

#include <array>

namespace {

constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{})";
constexpr std::string_view kQuantifiers = "*+?{";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether an alternative can take the place of the leading literals: a '|'
// outside every character class. A pattern whose classes cannot be read with
// certainty counts as having one.
bool MayHaveAlternatives(std::string_view pattern) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\') {
            i += 2;
        } else if (c == '|') {
            return true;
        } else if (c == '[') {
            // A ']' right after '[' or '[^' is a member, not the end.
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^') {
                ++j;
            }
            if (j < pattern.size() && pattern[j] == ']') {
                ++j;
            }
            while (j < pattern.size() && pattern[j] != ']') {
                if (pattern[j] == '\\') {
                    j += 2;
                } else if (pattern[j] == '[' && j + 1 < pattern.size() &&
                           std::string_view(":.=").find(pattern[j + 1]) != std::string_view::npos) {
                    // [:alpha:], [.ch.], [=e=]: their own ']' does not end the class.
                    const std::size_t close = pattern.find(std::string{pattern[j + 1], ']'}, j + 2);
                    if (close == std::string_view::npos) {
                        return true;
                    }
                    j = close + 2;
                } else {
                    ++j;
                }
            }
            if (j >= pattern.size()) {
                return true;
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return false;
}

} // namespace

std::string LiteralPrefix(std::string_view pattern) {
    std::string prefix;
    if (MayHaveAlternatives(pattern)) {
        return prefix;
    }
    std::size_t i = 0;
    while (i < pattern.size()) {
        char literal = pattern[i];
        std::size_t next = i + 1;
        if (literal == '\\') {
            // \d, \w, \Q and their kind are not single literal characters.
            if (next >= pattern.size() || IsAsciiAlnum(pattern[next])) {
                break;
            }
            literal = pattern[next];
            next = i + 2;
        } else if (kSpecial.find(literal) != std::string_view::npos) {
            break;
        }
        // Letter case beyond ASCII is the regex engine's business, not the
        // case-blind pre-search's.
        if (static_cast<unsigned char>(literal) >= 0x80) {
            break;
        }
        if (next < pattern.size() && kQuantifiers.find(pattern[next]) != std::string_view::npos) {
            break;
        }
        prefix += literal;
        i = next;
    }
    return prefix;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle) {
    const std::size_t n = needle.size();
    if (n == 0) {
        return 0;
    }
    if (n > text.size()) {
        return std::string_view::npos;
    }
    // Horspool's search, with both cases of a letter given the same shift.
    std::array<std::size_t, 256> skip{};
    skip.fill(n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        skip[static_cast<unsigned char>(Lower(needle[i]))] = n - 1 - i;
        skip[static_cast<unsigned char>(Upper(needle[i]))] = n - 1 - i;
    }
    const char last = Lower(needle[n - 1]);
    const char* const data = text.data();
    const std::size_t end = text.size() - n;
    for (std::size_t at = 0; at <= end;) {
        const char tail = data[at + n - 1];
        if (Lower(tail) == last) {
            std::size_t i = 0;
            while (i + 1 < n && Lower(data[at + i]) == Lower(needle[i])) {
                ++i;
            }
            if (i + 1 == n) {
                return at;
            }
        }
        at += skip[static_cast<unsigned char>(tail)];
    }
    return std::string_view::npos;
}
