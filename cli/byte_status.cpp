#include "cli/byte_status.h"

#include <cstdio>

namespace {

constexpr auto kRateWindow = std::chrono::seconds(3);
constexpr auto kShortestSpan = std::chrono::milliseconds(200);
constexpr auto kSampleEvery = std::chrono::milliseconds(100);

} // namespace

std::string FormatByteCount(std::uint64_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    // In tenths of the unit, so that rounding down stays exact.
    std::size_t unit = 0;
    std::uint64_t scale = 1024;
    while (unit + 1 < std::size(kUnits) && bytes / scale >= 1024) {
        scale *= 1024;
        ++unit;
    }
    const std::uint64_t whole = bytes / scale;
    char text[32];
    if (whole < 10) {
        const std::uint64_t tenth = (bytes % scale) * 10 / scale;
        std::snprintf(text, sizeof text, "%llu.%llu %s", static_cast<unsigned long long>(whole),
                      static_cast<unsigned long long>(tenth), kUnits[unit]);
    } else {
        std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(whole),
                      kUnits[unit]);
    }
    return text;
}

std::string ByteStatusText(std::uint64_t received, std::int64_t expected,
                           std::optional<double> bytesPerSecond) {
    std::string text = FormatByteCount(received);
    if (expected >= 0) {
        text += " of " + FormatByteCount(static_cast<std::uint64_t>(expected));
    }
    if (bytesPerSecond) {
        text += ", " + FormatByteCount(static_cast<std::uint64_t>(*bytesPerSecond)) + "/s";
    }
    return text;
}

void ByteRate::Add(Clock::time_point when, std::uint64_t received) {
    m_latest = Sample{when, received};
    // Pieces arrive far more often than a rate needs: one sample in a while.
    if (!m_samples.empty() && when - m_samples.back().when < kSampleEvery) {
        return;
    }
    m_samples.push_back(*m_latest);
    // The oldest sample kept is the last one at least a window old, so that
    // the span never shrinks below the window once it has been reached.
    while (m_samples.size() > 2 && when - m_samples[1].when >= kRateWindow) {
        m_samples.pop_front();
    }
}

std::optional<double> ByteRate::BytesPerSecond() const {
    if (m_samples.empty() || !m_latest) {
        return std::nullopt;
    }
    const auto span = m_latest->when - m_samples.front().when;
    if (span < kShortestSpan) {
        return std::nullopt;
    }
    const double seconds = std::chrono::duration<double>(span).count();
    return static_cast<double>(m_latest->received - m_samples.front().received) / seconds;
}

void ByteRate::Clear() {
    m_samples.clear();
    m_latest.reset();
}
