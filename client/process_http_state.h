// State that libcurl carries from one request to the next for the life of the
// process: the cookies the service sets, the open connections, the name
// look-ups and the TLS sessions. Nothing of it is written to disk.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace ProcessHttpState {

// The connection one request went out on, as the look before sending found
// it; unknown (fd -1) until then.
struct ConnectionUse {
    int fd = -1;
    std::uint64_t id = 0; // 1 for the process's first connection, 2 for the next, ...
    bool reused = false;  // it had carried an earlier request
    std::chrono::steady_clock::time_point sentAt{};
    // What the kernel had received on it when the request went out; nothing
    // where it does not tell.
    std::optional<std::uint64_t> receivedBefore;
    // It speaks TLS: what waits on its socket are TLS records (a server's
    // session tickets after the handshake among them), which tell nothing of
    // HTTP answers.
    bool tls = false;
    CURL* handle = nullptr; // of the request, set by Attach

    bool Known() const { return fd >= 0; }
};

// The process-wide share handle with the cookie engine, the connection cache,
// the DNS cache and the TLS session cache; created on first use.
CURLSH* ShareHandle();

// Puts an easy handle on the process-wide state: the share handle above, and
// a look at the connection before the request goes out on it, which fills
// use and ends a kept plain-HTTP connection that holds bytes nobody asked for
// (libcurl then sends the request on a new one). use must outlive the
// transfer.
void Attach(CURL* curl, ConnectionUse& use);

// Whether bytes that nobody asked for wait on the connection after its answer;
// never for a connection that speaks TLS.
[[nodiscard]] bool HasUnaskedBytes(const ConnectionUse& use);

// Ends the connection so that no later request goes out on it: it carried
// an answer that failed a check, or more than its answer. why is for the
// connection trace.
void Discard(const ConnectionUse& use, const char* why);

// Whether any byte has arrived on the connection since the request went out,
// read or not (a part of a status line counts); false where it cannot be told.
[[nodiscard]] bool AnswerHasBegun(const ConnectionUse& use);

// The same for the connection of the latest request.
void DiscardLast(const char* why);

// Has the kernel acknowledge what has arrived at once instead of waiting for
// data to carry the acknowledgement: a server that writes an answer's
// headers and body apart under Nagle's rule waits for it. Linux only.
void AcknowledgePromptly(const ConnectionUse& use);

} // namespace ProcessHttpState
