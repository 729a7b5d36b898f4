// The wait a failed answer's Retry-After asks for: seconds or an HTTP date,
// never more than five minutes, nothing for what cannot be read; and OPS's,
// in milliseconds or as a date, within the bound its caller gives.
#include "client/retry_after.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

TEST(RetryAfterTest, SecondsAndDatesBecomeAWaitOfAtMostFiveMinutes) {
    const std::time_t now = curl_getdate("Thu, 01 Jan 2026 00:00:00 GMT", nullptr);
    ASSERT_NE(now, -1);
    const struct {
        const char* value;
        long seconds;
    } cases[] = {
        {"0", 0},
        {"30", 30},
        {" 45\r\n", 45},
        {"300", 300},
        {"301", 300},
        {"99999999999999999999999", 300},
        {"Thu, 01 Jan 2026 00:01:30 GMT", 90},
        {"Thursday, 01-Jan-26 00:02:00 GMT", 120}, // the old RFC 850 form
        {"Thu Jan  1 00:00:10 2026", 10},          // asctime's form
        {"Thu, 01 Jan 2026 03:00:00 GMT", 300},
        {"Wed, 31 Dec 2025 23:59:00 GMT", 0}, // already past
        {"", 0},
        {"-5", 0},
        {"1.5", 0},
        {"soon", 0},
    };
    for (const auto& retry : cases) {
        EXPECT_EQ(RetryAfterWait(retry.value, now).count(), retry.seconds) << retry.value;
    }
}

// OPS counts Retry-After in milliseconds (values up to about 900,000 seen);
// a date is still a date.
TEST(RetryAfterTest, MillisecondsAsOpsGivesThem) {
    using std::chrono::milliseconds;
    const std::time_t now = curl_getdate("Thu, 01 Jan 2026 00:00:00 GMT", nullptr);
    ASSERT_NE(now, -1);
    const milliseconds bound = std::chrono::minutes(15);
    const struct {
        const char* value;
        std::optional<long long> ms;
    } cases[] = {
        {"0", 0},
        {"200", 200},
        {" 2000\r\n", 2000},
        {"885995", 885995},
        {"900000", 900000},
        {"900001", 900000},
        {"99999999999999999999999", 900000},
        {"Thu, 01 Jan 2026 00:01:30 GMT", 90000},
        {"Thu, 01 Jan 2026 03:00:00 GMT", 900000},
        {"Fri, 01 Jan 2100 00:00:00 GMT", 900000},
        {"Wed, 31 Dec 2025 23:59:00 GMT", 0}, // already past
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
    };
    for (const auto& retry : cases) {
        const std::optional<milliseconds> wait = RetryAfterMilliseconds(retry.value, now, bound);
        EXPECT_EQ(wait ? std::optional<long long>(wait->count()) : std::nullopt, retry.ms)
            << retry.value;
    }
    EXPECT_EQ(RetryAfterMilliseconds("5000", now, milliseconds(300)), milliseconds(300));
}

} // namespace
