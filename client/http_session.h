// State that libcurl carries from one request to the next for the life of the
// process: the cookies the service sets, the open connections and the name
// look-ups. Nothing of it is written to disk.
#pragma once

#include <curl/curl.h>

namespace HttpSession {

// The process-wide share handle with the cookie engine, the connection cache
// and the DNS cache; created on first use.
CURLSH* CookieShare();

} // namespace HttpSession
