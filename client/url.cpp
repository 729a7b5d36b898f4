/*
 * Percent-encodes whole addresses and the pieces put into them. CanonicalUrl escapes only the path
 * and copies scheme, host and query unchanged, so query text must be encoded before it is joined
 * to an address. The three functions for that share Encode and differ in which characters and
 * escapes they let through.
 */
#include "client/url.h"

#include <curl/curl.h>

#include <string_view>

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

bool IsPathUnsafe(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) {
        return true;
    }
    // '%' is not listed, so an escape already in the path is not encoded a second time.
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return false;
    }
}

// '&' would start another parameter and '+' is often read as a space, so both count as unsafe
// inside a value.
bool IsQueryUnsafe(unsigned char c) {
    return c <= 0x20 || c >= 0x7F ||
           std::string_view("\"#%&+<>").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// keep: characters of the query's own structure that stay; escapes: a '%'
// with two hex digits stays as the escape it is.
std::string Encode(const std::string& text, std::string_view keep, bool escapes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // With escapes on, "%41" stays as it is, while "%4" becomes "%254" and "%zz" becomes
        // "%25zz".
        const bool escape = escapes && c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
                            IsHexDigit(text[i + 2]);
        if (IsQueryUnsafe(c) && !escape &&
            keep.find(static_cast<char>(c)) == std::string_view::npos) {
            AppendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           curl_strnequal(text.data(), prefix.data(), prefix.size());
}

} // namespace

std::optional<std::string> CanonicalUrl(const std::string& url) {
    std::string_view rest = url;
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(rest, "http://")) {
        schemeLength = 7;
    } else if (StartsWithNoCase(rest, "https://")) {
        schemeLength = 8;
    } else {
        return std::nullopt;
    }
    const std::size_t hostEnd = url.find_first_of("/?", schemeLength);
    const std::size_t authorityEnd = hostEnd == std::string::npos ? url.size() : hostEnd;
    if (authorityEnd == schemeLength) {
        return std::nullopt;
    }
    std::string out = url.substr(0, authorityEnd);
    const std::size_t queryStart = url.find('?', authorityEnd);
    const std::size_t pathEnd = queryStart == std::string::npos ? url.size() : queryStart;
    for (std::size_t i = authorityEnd; i < pathEnd; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (IsPathUnsafe(c)) {
            AppendEscaped(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (queryStart != std::string::npos) {
        // Copied from the '?' on, byte for byte.
        out.append(url, queryStart);
    }
    return out;
}

// For raw text: a '%' is data, so "%41" becomes "%2541".
std::string EncodeQueryValue(const std::string& value) {
    return Encode(value, "", false);
}

// For text that may already hold escapes, which are kept.
std::string EncodePageValue(const std::string& value) {
    return Encode(value, "", true);
}

// Keeps '&' as a separator too: "a=1&b=x y" becomes "a=1&b=x%20y".
std::string EncodePagePath(const std::string& path) {
    return Encode(path, "&", true);
}
