// One request of a service other than the first (its own headers, verb and
// body; any status), within the same limits, cancel, connection care and
// trace as FetchUrl, for the current job g_pJob. The answer comes back as it
// came: the caller reads the status, the headers and the body. Nothing is
// written to the job's message.
#pragma once

#include "engine/job/failure_reason.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ExchangeRequest {
    std::string verb = "GET";
    std::string url;
    std::vector<std::string> headers; // "Name: value"; never traced
    std::string body;                 // sent as it is; never traced
    std::string caFile;               // https: the authorities to trust; empty: the system's
    // The body's bytes go to the job's transfer observer as they arrive, as
    // a document's do.
    bool reportsBytes = false;
};

struct ExchangeAnswer {
    // Failure::None when an answer came whole, whatever its status; else
    // why not, and the message for the user (the fetcher's texts).
    FailureReason failure = FailureReason::None;
    std::string message;
    long status = 0;
    std::vector<std::string> headers; // of the final answer, "Name: value"
    std::string body;
    std::chrono::seconds retryAfter{0}; // a Retry-After in seconds or as a date, bounded

    bool Received() const { return failure == FailureReason::None; }
    // The value of the first header of that name (any letter case), blanks
    // around it taken off.
    std::optional<std::string> Header(std::string_view name) const;
};

// The request's address goes to the trace as FetchUrl's do; its headers and
// body never do. The body is held in memory within the bound on pages.
[[nodiscard]] ExchangeAnswer Exchange(const ExchangeRequest& request);
