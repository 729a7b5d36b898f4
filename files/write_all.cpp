/*
 * Keeps the unwritten rest in data and loops until it is empty; empty input succeeds without a
 * write.
 */
#include "files/write_all.h"

#include <cerrno>
#include <unistd.h>

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write that takes nothing would be repeated for ever.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        // If 3 of 10 bytes went out, 7 remain.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
