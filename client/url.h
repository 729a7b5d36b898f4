// Address handling before a request goes out.
#pragma once

#include <optional>
#include <string>

// The address as a browser would send it: characters that are not allowed in
// a path are percent-encoded before the "?", the query is left as it is.
// (libcurl resolves "." and ".." segments itself.) Nothing when the address is
// not an http or https address with a host.
[[nodiscard]] std::optional<std::string> CanonicalUrl(const std::string& url);

// Percent-encodes what would change the structure of a query or is not a
// plain URL character: the blank and other control characters, '"', '#', '%',
// '&', '+', '<', '>', and bytes of 0x80 and above. Everything else stays as
// typed. For what the user typed: every '%' is the user's own.
std::string EncodeQueryValue(const std::string& value);

// The same for a value read from a service page, except that a '%' followed
// by two hex digits is an escape the service wrote and stays.
std::string EncodePageValue(const std::string& value);

// A path, its query included, read from a service page ("/NSAPITMP/...",
// "tjcontentdb.ipdl?..."): keeps its own '/', '?', '=' and '&', and is
// otherwise encoded as EncodePageValue encodes a value.
std::string EncodePagePath(const std::string& path);
