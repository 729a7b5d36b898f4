#include "client/retry_after.h"

#include "engine/job/failure_reason.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string_view Trimmed(std::string_view value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!value.empty() && blank(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && blank(value.back())) {
        value.remove_suffix(1);
    }
    return value;
}

// The count that value's digits spell, any number of them: more than bound
// is bound. Nothing when value is not digits alone.
std::optional<long long> Count(std::string_view value, long long bound) {
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    long long count = 0;
    for (const char c : value) {
        count = std::min<long long>(count * 10 + (c - '0'), bound);
    }
    return count;
}

// The seconds from now until the HTTP date value, negative when it is past;
// nothing when value is no date.
std::optional<long long> SecondsUntil(std::string_view value, std::time_t now) {
    const std::time_t at = curl_getdate(std::string(value).c_str(), nullptr);
    if (at == -1) {
        return std::nullopt;
    }
    return static_cast<long long>(at) - static_cast<long long>(now);
}

} // namespace

std::chrono::seconds RetryAfterWait(std::string_view value, std::time_t now) {
    value = Trimmed(value);
    if (value.empty()) {
        return std::chrono::seconds(0);
    }
    const long long bound = kMaxRetryAfter.count();
    if (const std::optional<long long> seconds = Count(value, bound)) {
        return std::chrono::seconds(*seconds);
    }
    const std::optional<long long> until = SecondsUntil(value, now);
    return std::chrono::seconds(until ? std::clamp<long long>(*until, 0, bound) : 0);
}

std::optional<std::chrono::milliseconds>
RetryAfterMilliseconds(std::string_view value, std::time_t now, std::chrono::milliseconds bound) {
    value = Trimmed(value);
    if (value.empty()) {
        return std::nullopt;
    }
    if (const std::optional<long long> ms = Count(value, bound.count())) {
        return std::chrono::milliseconds(*ms);
    }
    const std::optional<long long> until = SecondsUntil(value, now);
    if (!until) {
        return std::nullopt;
    }
    // A date a bound away is past any bound in milliseconds: no overflow.
    const long long seconds = std::clamp<long long>(*until, 0, bound.count() / 1000 + 1);
    return std::min(std::chrono::milliseconds(seconds * 1000), bound);
}
