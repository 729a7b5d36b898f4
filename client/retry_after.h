// The wait a server asks for in Retry-After: whole seconds, or an HTTP date.
#pragma once

#include <chrono>
#include <ctime>
#include <string_view>

// The wait that value (the header's value, blanks around it allowed) asks
// for at the moment now, from 0 to kMaxRetryAfter; 0 for what cannot be
// read and for a date already past.
[[nodiscard]] std::chrono::seconds RetryAfterWait(std::string_view value, std::time_t now);
