/*
 * Loops over read only while it fails with EINTR; short reads are returned unchanged.
 */
#include "files/read_some.h"

#include <unistd.h>

#include <cerrno>

ssize_t ReadSome(int fd, void* data, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}
