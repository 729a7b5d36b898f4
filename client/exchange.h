// One request of a service other than the first (its own headers, verb and
// body; any status), within the same limits, cancel, connection care and
// trace as FetchUrl, for the current job g_pJob. The answer comes back as it
// came: the caller reads the status, the headers and the body. Nothing is
// written to the job's message. It is sent once: whether it goes again, even
// after a kept connection that never answered, is the caller's to decide.
#pragma once

#include "engine/job/core_message.h"
#include "engine/job/failure_reason.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ExchangeRequest {
    std::string verb = "GET";
    std::string url;
    std::vector<std::string> headers; // "Name: value"; never traced
    std::string body;                 // sent as it is; never traced
    // https: the authorities to trust, PEM; none: the system's (ca_bundle.h).
    std::shared_ptr<const std::string> caBundle;
    // The body's bytes go to the job's transfer observer as they arrive, as
    // a document's do.
    bool reportsBytes = false;
    // On a new connection, not on one kept from an earlier request.
    bool freshConnection = false;
    // >0: the request ends within this, when that is sooner than the limits'
    // own (a deadline of the caller's); over it, it fails as too slow.
    std::chrono::milliseconds timeout{0};
};

struct ExchangeAnswer {
    // Failure::None when an answer came whole, whatever its status; else
    // why not, and the message for the user (the fetcher's texts): a proxy
    // that wants a login, at its tunnel (CONNECT) too, and a certificate that
    // could not be verified (FailureReason::Untrusted) among them.
    FailureReason failure = FailureReason::None;
    CoreMessage message;
    // Where libcurl ended the transfer: its own words (CURLOPT_ERRORBUFFER),
    // as it gave them, which may hold what the server sent; for a message,
    // only in a safe form.
    std::string curlError;
    long status = 0;
    std::vector<std::string> headers; // of the final answer, "Name: value"
    std::string body;
    std::chrono::seconds retryAfter{0}; // a Retry-After in seconds or as a date, bounded
    // Failed: it went out on a kept connection that never answered; on a new
    // one it may well be answered.
    bool silentOnKeptConnection = false;

    bool Received() const { return failure == FailureReason::None; }
    // The value of the first header of that name (any letter case), blanks
    // around it taken off.
    std::optional<std::string> Header(std::string_view name) const;
};

// The request's address goes to the trace as FetchUrl's do; its headers and
// body never do. The body is held in memory within the bound on pages.
[[nodiscard]] ExchangeAnswer Exchange(const ExchangeRequest& request);
