// What the fetcher tells the server it is.
#pragma once

inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)";
