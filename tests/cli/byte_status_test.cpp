/*
 * Pins down how byte counts, the status text and the transfer rate come out, with no child process
 * involved. The first two tests feed fixed numbers to the formatting functions; the last feeds
 * made-up time points to one ByteRate, so it needs no real waiting and its samples must go in by
 * rising time.
 */
#include "cli/byte_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

TEST(FormatByteCount, OneDecimalBelowTenOfAUnitRoundedDown) {
    // The neighbouring pairs straddle a rounding step: 1.2 MiB is 1258291.2 bytes, so 1258291
    // still reads 1.1.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1535, "1.4 KiB"},
        {10 * 1024 - 1, "9.9 KiB"},
        {10 * 1024, "10 KiB"},
        {450 * 1024 + 1023, "450 KiB"},
        {1024 * 1024 - 1, "1023 KiB"},
        {1258291, "1.1 MiB"},
        {1258292, "1.2 MiB"},
        {3565158, "3.3 MiB"},
        {3565159, "3.4 MiB"},
        {5ULL << 30, "5.0 GiB"},
        {~0ULL, "15 EiB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FormatByteCount(bytes), text) << bytes;
    }
}

TEST(ByteStatusText, SizeAndRateWhenKnown) {
    EXPECT_EQ(ByteStatusText(1258292, 3565159, 450.0 * 1024), "1.2 MiB of 3.4 MiB, 450 KiB/s");
    EXPECT_EQ(ByteStatusText(1258292, -1, 450.0 * 1024), "1.2 MiB, 450 KiB/s");
    EXPECT_EQ(ByteStatusText(16384, 262144, std::nullopt), "16 KiB of 256 KiB");
    EXPECT_EQ(ByteStatusText(0, 0, 0.0), "0 B of 0 B, 0 B/s");
}

TEST(ByteRate, OverTheLastSeconds) {
    ByteRate rate;
    const auto start = ByteRate::Clock::time_point{} + 1h;
    rate.Add(start, 0);
    EXPECT_FALSE(rate.BytesPerSecond()) << "one sample tells no rate";
    rate.Add(start + 100ms, 1000);
    EXPECT_FALSE(rate.BytesPerSecond()) << "too short a span";
    // 1000 bytes per 100 ms make 10000 bytes per second.
    for (int tenth = 2; tenth <= 100; ++tenth) {
        rate.Add(start + tenth * 100ms, 1000ULL * static_cast<unsigned>(tenth));
    }
    ASSERT_TRUE(rate.BytesPerSecond());
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(), 10000.0);
    // Faster from now on: after a few seconds the old pace no longer counts.
    for (int tenth = 101; tenth <= 200; ++tenth) {
        // Continues from the 100000 bytes reached at tenth 100, so the count has no jump: tenth
        // 101 gives 200000.
        rate.Add(start + tenth * 100ms, 100000ULL + 100000ULL * static_cast<unsigned>(tenth - 100));
    }
    ASSERT_TRUE(rate.BytesPerSecond());
    EXPECT_NEAR(*rate.BytesPerSecond(), 1000000.0, 1.0);
    rate.Clear();
    EXPECT_FALSE(rate.BytesPerSecond());
}

} // namespace
