// State that libcurl carries from one request to the next for the life of the
// process: the cookies the service sets. Nothing of it is written to disk.
#pragma once

#include <curl/curl.h>

namespace HttpSession {

// The process-wide share handle with the cookie engine; created on first use.
CURLSH* CookieShare();

} // namespace HttpSession
