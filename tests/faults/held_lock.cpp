/*
 * A forked child takes the lock and two pipes tie it to the parent. One byte on the first pipe
 * reports that the lock is held; end of file on the second tells the child to exit. The
 * constructor blocks until the byte or end of file arrives.
 */
#include "faults/held_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

struct Pipe {
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

bool MakePipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    pipe.readEnd = UniqueFd(fds[0]);
    pipe.writeEnd = UniqueFd(fds[1]);
    return true;
}

} // namespace

HeldLock::HeldLock(const std::string& path) {
    Pipe ready;
    Pipe release;
    if (!MakePipe(ready) || !MakePipe(release)) {
        return;
    }
    m_child = ::fork();
    if (m_child < 0) {
        return;
    }
    if (m_child == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        const char held = 'L';
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready.writeEnd.Get(), &held, 1) != 1) {
            ::_exit(1);
        }
        // Until the parent closes its end or goes away.
        release.writeEnd = UniqueFd();
        char scratch = 0;
        while (::read(release.readEnd.Get(), &scratch, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    // While the parent kept this end open, a child that exits without writing would leave the read
    // below waiting forever.
    ready.writeEnd = UniqueFd();
    m_release = std::move(release.writeEnd);
    char held = 0;
    ssize_t got = 0;
    while ((got = ::read(ready.readEnd.Get(), &held, 1)) < 0 && errno == EINTR) {
    }
    m_held = got == 1 && held == 'L';
}

HeldLock::~HeldLock() {
    // Must come before waitpid: the child exits only once this end is closed.
    m_release = UniqueFd();
    if (m_child > 0) {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}
