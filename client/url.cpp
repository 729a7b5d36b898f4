#include "client/url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include <memory>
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

// What cannot stand in a query as it is: the blank and other control bytes,
// bytes over 0x7E, '#' (it would end the query), '"', '<' and '>' (no address
// may hold them; browsers encode them too) and '%' (the start of an escape).
bool IsQueryUnsafe(unsigned char c) {
    return c <= 0x20 || c >= 0x7F ||
           std::string_view("\"#%<>").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Encodes what IsQueryUnsafe names and the bytes of also; escapes: a '%'
// with two hex digits stays as the escape it is.
std::string Encode(const std::string& text, std::string_view also, bool escapes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool escape = escapes && c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) &&
                            IsHexDigit(text[i + 2]);
        if ((IsQueryUnsafe(c) && !escape) ||
            also.find(static_cast<char>(c)) != std::string_view::npos) {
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

std::string EncodeQueryValue(const std::string& value) {
    // A '+' that the user typed is a plus sign, which a server would read as
    // a blank; an '&' would end the value.
    return Encode(value, "&+", false);
}

std::string EncodePageValue(const std::string& value) {
    // The service wrote the value for an address: its '+' and its escapes
    // mean what the service meant by them, and go back as they came.
    return Encode(value, "&=", true);
}

std::string EncodePagePath(const std::string& path) {
    // Its own '&' and '=' are the structure of its query.
    return Encode(path, "", true);
}

std::optional<std::string> HostOf(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string text(host);
    curl_free(host);
    return text;
}

bool IsLoopbackAddress(const std::string& host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr six{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &six) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&six);
    }
    in_addr four{};
    return inet_pton(AF_INET, host.c_str(), &four) == 1 && (ntohl(four.s_addr) >> 24) == 127;
}
