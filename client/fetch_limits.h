// How long one request may take and how much it may bring. The production
// values are the defaults; the terminal front end sets the document deadline
// of a job, and tests shorten the rest to meet a 60 s stall in a second.
#pragma once

#include "settings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

struct FetchLimits {
    // Until the connection to the server or proxy stands.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(60)};
    // A transfer that averages under lowSpeedBytesPerSecond over this long
    // fails: a server that stops sending, or drips, is given up on.
    std::chrono::seconds stallTimeout{60};
    long lowSpeedBytesPerSecond = 1024;
    // A page (text mode) arrives whole within this time, or not at all.
    std::chrono::milliseconds pageTimeout{std::chrono::seconds(120)};
    // A document (file mode) arrives whole within this time; zero: no limit.
    std::chrono::milliseconds documentTimeout{std::chrono::minutes(30)};
    // A request sent on a connection kept from an earlier one that has had
    // no byte of its answer for this long is sent once more on a new
    // connection: the kept one may have died without a word.
    std::chrono::milliseconds reusedSilence{std::chrono::seconds(10)};
    long maxRedirects = 20;
    // Pages larger than this are refused rather than held in memory.
    std::size_t maxPageBytes = std::size_t{32} * 1024 * 1024;
    // A document larger than this is refused and nothing of it kept.
    std::uint64_t maxPdfBytes = MaxPdfBytes;
};

// The limits every request of the process applies.
FetchLimits CurrentFetchLimits();

// Replaces the limits for the requests that start afterwards: once, before a
// job, by a front end that lets its user choose; and by tests.
void SetFetchLimits(const FetchLimits& limits);
