// What a client asked for: the request head as received, the target split into
// host, path and query, and the helpers that read a query.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string requestLine; // as received, without its line end
    std::string method;
    std::string target; // exactly as received: origin form or absolute form
    std::string version;
    std::vector<std::string> headerLines;                     // as received, without line ends
    std::vector<std::pair<std::string, std::string>> headers; // name, value without edge blanks
    std::string body;

    bool absoluteForm = false; // the target named scheme and host, as a proxy receives it
    std::string scheme;        // lower case, of an absolute target: "http", or another
    std::string host;          // lower case, no port: from an absolute target, else from Host
    std::string path;          // from the target, "/" when it names none
    bool hasQuery = false;
    std::string query; // after '?', not decoded

    // The connection it came on: 1 for the first accepted, and so on.
    std::uint64_t connection = 0;

    // The first header of that name (letter case ignored), or nullptr.
    const std::string* Header(std::string_view name) const;
    // The first header's value, or an empty text.
    std::string HeaderValue(std::string_view name) const;
};

// Splits a request head (everything before the blank line, line ends included
// or not) into a request. Nothing when the request line is not
// "METHOD TARGET VERSION" or the target is neither "/..." nor
// "scheme://...".
[[nodiscard]] std::optional<HttpRequest> ParseRequestHead(std::string_view head);

// %XX becomes the byte it names; anything else, a '+' or a stray '%'
// included, stays as it is.
std::string PercentDecode(std::string_view text);

// The raw values of a query that holds exactly these keys, in this order, each
// once; nothing otherwise.
std::optional<std::vector<std::string>> ExactQuery(std::string_view query,
                                                   const std::vector<std::string_view>& keys);

// The decoded value of the first "key=..." of a query, or nothing.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string ToLower(std::string_view text);
