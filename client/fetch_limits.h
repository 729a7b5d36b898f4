// How long one request may take and how much it may bring. The production
// values are the defaults; only tests change them, to meet a 60 s stall in a
// second.
#pragma once

#include "settings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

struct FetchLimits {
    // Until the connection to the server or proxy stands.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(60)};
    // A transfer slower than lowSpeedBytesPerSecond for this long fails; a
    // server that stops sending, or drips, is given up on.
    std::chrono::seconds stallTimeout{60};
    long lowSpeedBytesPerSecond = 100;
    // A page (text mode) arrives whole within this time, or not at all.
    std::chrono::milliseconds pageTimeout{std::chrono::seconds(120)};
    long maxRedirects = 20;
    // Pages larger than this are refused rather than held in memory.
    std::size_t maxPageBytes = std::size_t{32} * 1024 * 1024;
    // A document larger than this is refused and nothing of it kept.
    std::uint64_t maxPdfBytes = MaxPdfBytes;
};

// The limits every request of the process applies.
FetchLimits CurrentFetchLimits();

// Replaces the limits for the requests that start afterwards. For tests only:
// the program itself always runs with the defaults.
void SetFetchLimitsForTesting(const FetchLimits& limits);
