/*
 * Turns the text of a request head into an HttpRequest and reads values out of queries.
 * ParseRequestHead cuts the head into lines, takes the request line apart and collects the headers
 * before it looks at the target, because a target that begins with '/' gets its host from the Host
 * header. The pieces are views into the caller's text until they are copied into the request's
 * strings. Queries are kept undecoded and split at '&' first, so an encoded '&' inside a value
 * cannot split it.
 */
#include "tools/standin/http_request.h"

#include <algorithm>
#include <cctype>

namespace {

// std::tolower is undefined for negative values, which a plain char above 0x7F may have; hence the
// cast.
char LowerChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// "host", "host:port" or "[v6]:port" without the port, lower case.
std::string HostOf(std::string_view authority) {
    // Drops user information: "user@host:80" goes on as "host:80".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed address holds colons of its own, so it is cut at the bracket: "[::1]:8080" gives
    // "[::1]", brackets kept. Without a closing bracket the whole text stays.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return ToLower(
            authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    }
    return ToLower(authority.substr(0, authority.find(':')));
}

// "/a?" sets hasQuery with an empty query, which keeps it apart from "/a". A rest of "?x=1" gets
// the path "/".
void SplitPathAndQuery(std::string_view rest, HttpRequest& request) {
    const std::size_t mark = rest.find('?');
    const std::string_view path = rest.substr(0, mark);
    request.path = path.empty() ? std::string(1, '/') : std::string(path);
    request.hasQuery = mark != std::string_view::npos;
    if (request.hasQuery) {
        request.query = std::string(rest.substr(mark + 1));
    }
}

std::vector<std::string_view> SplitLines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        // Lines may end in CR LF or in LF alone.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        head.remove_prefix(end + 1);
    }
    // Drops the blank line that ends a head, if the caller passed it along. An empty line further
    // up stays in the list.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerChar(x) == LowerChar(y);
           });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerChar);
    return out;
}

// The pointer leads into headers, so it holds only while that vector is unchanged and the request
// exists.
const std::string* HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) {
            return &value;
        }
    }
    return nullptr;
}

std::string HttpRequest::HeaderValue(std::string_view name) const {
    const std::string* value = Header(name);
    return value != nullptr ? *value : std::string();
}

std::optional<HttpRequest> ParseRequestHead(std::string_view head) {
    const std::vector<std::string_view> lines = SplitLines(head);
    if (lines.empty()) {
        return std::nullopt;
    }
    HttpRequest request;
    request.requestLine = std::string(lines.front());

    const std::string_view line = lines.front();
    const std::size_t firstBlank = line.find(' ');
    const std::size_t lastBlank = line.rfind(' ');
    // Equal positions mean a single blank, so one of the three parts is missing. With more than
    // two blanks the inner ones belong to the target: "GET /a b HTTP/1.1" asks for "/a b".
    if (firstBlank == std::string_view::npos || firstBlank == lastBlank) {
        return std::nullopt;
    }
    request.method = std::string(line.substr(0, firstBlank));
    request.target = std::string(line.substr(firstBlank + 1, lastBlank - firstBlank - 1));
    request.version = std::string(line.substr(lastBlank + 1));
    if (request.method.empty() || request.target.empty() ||
        !StartsWithNoCase(request.version, "HTTP/")) {
        return std::nullopt;
    }

    for (std::size_t i = 1; i < lines.size(); ++i) {
        request.headerLines.emplace_back(lines[i]);
        // A line without a colon stays in headerLines but gives no header, so the two lists can
        // differ in length. Only the first colon splits: "Host: a:80" has the value "a:80".
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        request.headers.emplace_back(std::string(Trim(lines[i].substr(0, colon))),
                                     std::string(Trim(lines[i].substr(colon + 1))));
    }

    std::string_view target = request.target;
    // A proxy is asked for other schemes' addresses too ("ftp://host/file").
    const std::size_t schemeEnd = target.find("://");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 &&
        target.substr(0, schemeEnd)
                .find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
            std::string_view::npos) {
        request.scheme = ToLower(target.substr(0, schemeEnd));
        target.remove_prefix(schemeEnd + 3);
        const std::size_t authorityEnd = std::min(target.find('/'), target.find('?'));
        request.absoluteForm = true;
        request.host = HostOf(target.substr(0, authorityEnd));
        SplitPathAndQuery(authorityEnd == std::string_view::npos ? std::string_view()
                                                                 : target.substr(authorityEnd),
                          request);
        return request;
    }
    // The target was found non-empty above, so front() is valid. Forms such as "*" or "host:443"
    // end here.
    if (target.front() != '/') {
        return std::nullopt;
    }
    request.host = HostOf(request.HeaderValue("Host"));
    SplitPathAndQuery(target, request);
    return request;
}

std::string PercentDecode(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        c = LowerChar(c);
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" at the end is decoded, "%4" stays as it is.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skips the two digits, so decoded text is not decoded again: "%2541" becomes "%41",
            // not "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::vector<std::string>> ExactQuery(std::string_view query,
                                                   const std::vector<std::string_view>& keys) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || pair.substr(0, equals) != keys[i]) {
            return std::nullopt;
        }
        values.emplace_back(pair.substr(equals + 1));
        const bool last = i + 1 == keys.size();
        // The last key must meet the last pair. For the keys a and b, "a=1" fails at a because no
        // pair follows, and "a=1&b=2&c=3" fails at b because one does.
        if (last != (end == std::string_view::npos)) {
            return std::nullopt;
        }
        if (!last) {
            query.remove_prefix(end + 1);
        }
    }
    return values;
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
    while (true) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Without a '=' the whole pair is compared, so a bare "key" is found too and gives an
        // empty value. The name is compared undecoded.
        if (pair.substr(0, equals) == key) {
            return PercentDecode(equals == std::string_view::npos ? std::string_view()
                                                                  : pair.substr(equals + 1));
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        query.remove_prefix(end + 1);
    }
}
