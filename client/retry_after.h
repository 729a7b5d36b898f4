// The wait a server asks for in Retry-After: whole seconds, or an HTTP date;
// for OPS, which gives it in milliseconds, whole milliseconds or a date.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>

// The wait that value (the header's value, blanks around it allowed) asks
// for at the moment now, from 0 to kMaxRetryAfter; 0 for what cannot be
// read and for a date already past.
[[nodiscard]] std::chrono::seconds RetryAfterWait(std::string_view value, std::time_t now);

// The same for a value in milliseconds (a date stays a date), from 0 to
// bound; nothing for an empty value or one that cannot be read.
[[nodiscard]] std::optional<std::chrono::milliseconds>
RetryAfterMilliseconds(std::string_view value, std::time_t now, std::chrono::milliseconds bound);
