// One HTTP request, its body delivered into a text or a file: the entry of
// the client, on which the service session, the search and the download are
// built. The arrows in client/ run one way: the session, search and download
// use the fetcher; the fetcher uses the page rules (service_pages.h), the
// transfer machinery (transfer.h, part_file.h, trace.h) and the process-wide
// HTTP state (process_http_state.h). One arrow runs back up, by design: no
// operation of the client takes the job as an argument; each reaches the
// current job through g_pJob (engine/job/job.h), for its proxy settings, its
// number and kind, and the message it leaves for the user on failure.
#pragma once

#include "client/fetch_messages.h"
#include "client/trace.h"

#include <string>

// Performs one request for the current job g_pJob, within CurrentFetchLimits().
// Text mode (toFile false): the body goes to text and must pass
// CheckServicePage. File mode: the body goes to filePath, which is replaced
// only when the body is complete and a whole PDF. An answer whose status says
// the server is busy or failing (5xx, 408, 429), or that the proxy wants a
// login (407), fails whatever its body. On false g_pJob->m_strMessage says
// why, m_eFailure the cause, and m_nRetryAfter what the answer's Retry-After
// asked for. A connection whose answer failed a check is not used again.
[[nodiscard]] bool FetchUrl(const std::string& verb, const std::string& url,
                            const std::string& body, std::string& text, const std::string& filePath,
                            bool toFile);

// The page just fetched lacks what the service's page holds: the connection
// it came on is not used again, in case it carries answers meant for other
// requests.
void DropLastConnection();

// Brings libcurl up; call once from main before any thread starts. Also makes
// a write to a closed socket an error instead of a signal.
void InitHttpClient();
