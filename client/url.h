// Address handling before a request goes out.
#pragma once

#include <optional>
#include <string>

// The address as a browser would send it: characters that are not allowed in
// a path are percent-encoded before the "?", the query is left as it is.
// (libcurl resolves "." and ".." segments itself.) Nothing when the address is
// not an http or https address with a host.
[[nodiscard]] std::optional<std::string> CanonicalUrl(const std::string& url);

// The host of an address as libcurl reads it ("127.0.0.1", "[::1]",
// "ops.epo.org"); nothing when it is no address with a host.
[[nodiscard]] std::optional<std::string> HostOf(const std::string& url);

// Whether a host is a loopback address written as one: 127.0.0.0/8 or ::1
// ("[::1]"). A name is not, localhost included: where it leads is for a
// look-up to decide (the system's, or a proxy's), not for the text.
[[nodiscard]] bool IsLoopbackAddress(const std::string& host);

// Percent-encodes what would change the structure of a query or is not a
// plain URL character: the blank and other control bytes (DEL too), '"', '#',
// '%', '&', '+', '<', '>', and bytes of 0x80 and above. Everything else stays
// as typed. For what the user typed: every '%' is the user's own, and a '+'
// a plus sign, not the blank a server would read in it.
std::string EncodeQueryValue(const std::string& value);

// A value read from a service page goes out as the page wrote it, '+' and
// every '%' with two hex digits included: the service wrote it for an
// address, and reads it back as it wrote it. Percent-encoded is only what
// cannot stand in a query: the blank and other control bytes (DEL too),
// bytes of 0x80 and above, '#', '"', '<', '>', a '%' without two hex digits
// after it, and '&' and '=', which inside a value would split it.
std::string EncodePageValue(const std::string& value);

// A path, its query included, read from a service page ("/NSAPITMP/...",
// "tjcontentdb.ipdl?..."): keeps its own '/', '?', '=' and '&', and is
// otherwise encoded as EncodePageValue encodes a value.
std::string EncodePagePath(const std::string& path);
