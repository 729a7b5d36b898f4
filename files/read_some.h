// Reading from a descriptor, whatever signals arrive meanwhile.
#pragma once

#include <sys/types.h>

#include <cstddef>

// read(2) of up to size bytes into data, started again when a signal
// interrupted it before any byte came: the bytes read, 0 at the end, or -1
// with errno set.
[[nodiscard]] ssize_t ReadSome(int fd, void* data, std::size_t size);
