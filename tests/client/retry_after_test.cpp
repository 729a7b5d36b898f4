// The wait a failed answer's Retry-After asks for: seconds or an HTTP date,
// never more than five minutes, nothing for what cannot be read.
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

} // namespace
