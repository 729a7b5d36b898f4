// The bytes of a document as they arrive, as the terminal's status line shows
// them: "1.2 MiB of 3.4 MiB, 450 KiB/s".
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// "512 B", "5.6 KiB", "450 KiB", "1.2 MiB", ...: one decimal below ten of a
// unit, none above, always rounded down.
std::string FormatByteCount(std::uint64_t bytes);

// "<received>", "<received> of <expected>" when the size is known
// (expected >= 0), then ", <rate>/s" when a rate is known.
std::string ByteStatusText(std::uint64_t received, std::int64_t expected,
                           std::optional<double> bytesPerSecond);

// The rate over the last few seconds of one transfer.
class ByteRate {
public:
    using Clock = std::chrono::steady_clock;

    void Add(Clock::time_point when, std::uint64_t received);
    // Nothing until the samples span long enough to tell.
    std::optional<double> BytesPerSecond() const;
    void Clear();

private:
    struct Sample {
        Clock::time_point when;
        std::uint64_t received;
    };
    std::deque<Sample> m_samples;
    std::optional<Sample> m_latest;
};
