// Address handling before a request goes out.
#pragma once

#include <optional>
#include <string>

// The address as a browser would send it: characters that are not allowed in
// a path are percent-encoded before the "?", the query is left as it is.
// (libcurl resolves "." and ".." segments itself.) Nothing when the address is
// not an http or https address with a host.
std::optional<std::string> CanonicalUrl(const std::string& url);

// Percent-encodes what would change the structure of a query or is not allowed
// in one: white space and other control characters, '&', '#', '%', '+', and
// bytes of 0x80 and above. Everything else stays as typed.
std::string EncodeQueryValue(const std::string& value);
