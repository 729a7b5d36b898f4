/*
 * Trims the blanks around a Retry-After value, then reads it as seconds if it is all digits and
 * otherwise as a date, measured from now. A result of 0 can mean an unreadable value as well as no
 * wait.
 */
#include "client/retry_after.h"

#include "engine/job/failure_reason.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

std::chrono::seconds RetryAfterWait(std::string_view value, std::time_t now) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && blank(value.back())) {
        value.remove_suffix(1);
    }
    if (value.empty()) {
        return std::chrono::seconds(0);
    }
    long long seconds = 0;
    if (std::all_of(value.begin(), value.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        // Any number of digits: more than the bound is the bound.
        for (const char c : value) {
            // Capping at every digit keeps the product from overflowing: with a bound of 100,
            // "2500" runs 2, 25, 100, 100.
            seconds = std::min<long long>(seconds * 10 + (c - '0'), kMaxRetryAfter.count());
        }
    } else {
        // Copied into a string because curl_getdate needs a terminating null, which a string_view
        // doesn't promise.
        const std::time_t at = curl_getdate(std::string(value).c_str(), nullptr);
        if (at == -1) {
            return std::chrono::seconds(0);
        }
        seconds = std::clamp<long long>(static_cast<long long>(at) - static_cast<long long>(now), 0,
                                        kMaxRetryAfter.count());
    }
    return std::chrono::seconds(seconds);
}
