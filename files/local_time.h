// Time stamps in the local time zone, for what the program writes into files.
#pragma once

#include <ctime>
#include <string>

// when in the local time zone as strftime's format gives it, followed by the
// zone's offset from UTC: its sign, two digits of hours, between, two digits
// of minutes, after ("+09:00" with ":" and "", "+09'00'" with "'" and "'").
// Empty when when has no local time.
std::string FormatLocalTime(std::time_t when, const char* format, const char* between,
                            const char* after);
