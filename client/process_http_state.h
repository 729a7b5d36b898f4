// State that libcurl carries from one request to the next for the life of the
// process: the cookies the service sets, the open connections and the name
// look-ups. Nothing of it is written to disk.
#pragma once

#include <curl/curl.h>

namespace ProcessHttpState {

// The process-wide share handle with the cookie engine, the connection cache
// and the DNS cache; created on first use.
CURLSH* ShareHandle();

// Puts an easy handle on the process-wide state: the share handle above, and
// a look at a reused connection before the request goes out on it, which
// ends a connection that holds bytes nobody asked for (libcurl then sends the
// request on a new one).
void Attach(CURL* curl);

} // namespace ProcessHttpState
