#include "files/local_time.h"

#include <cstdio>

std::string FormatLocalTime(std::time_t when, const char* format, const char* between,
                            const char* after) {
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr) {
        return {};
    }
    char stamp[64];
    const std::size_t length = std::strftime(stamp, sizeof stamp, format, &local);
    // No zone is a day or more away from UTC.
    const long offset = local.tm_gmtoff / 60;
    const int minutes = static_cast<int>((offset < 0 ? -offset : offset) % (24L * 60));
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02d%s%02d%s", offset < 0 ? '-' : '+', minutes / 60,
                  between, minutes % 60, after);
    return std::string(stamp, length) + zone;
}
