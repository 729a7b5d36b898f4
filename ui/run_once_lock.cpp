#include "ui/run_once_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

RunOnceLock::RunOnceLock(const std::string& path) {
    // Close-on-exec: a browser started from the window must not inherit the
    // lock and keep it after this process has gone.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = std::move(fd);
        m_state = State::Acquired;
    } else if (errno == EWOULDBLOCK) {
        m_state = State::HeldElsewhere;
    }
}
