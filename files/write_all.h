// Writing a whole buffer to a descriptor, whatever signals arrive meanwhile.
#pragma once

#include <cstddef>
#include <string_view>

// Writes every byte of data to fd, going on after a short write and after a
// write that a signal interrupted. False as soon as a write fails (errno
// tells why); how much reached fd then is unknown to the caller.
[[nodiscard]] bool WriteAll(int fd, std::string_view data);
