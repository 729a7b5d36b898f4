#include "engine/job/result_log.h"

#include "files/unique_fd.h"
#include "files/write_all.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

std::string g_strResultLog;

namespace {

// Another program that holds dl.log locked (a second copy ending its own job
// in the same folder) is waited for this long before the file counts as one
// that cannot be opened.
constexpr int kLockAttempts = 20;
constexpr auto kLockRetryDelay = std::chrono::milliseconds(50);

bool LockExclusive(int fd) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        std::this_thread::sleep_for(kLockRetryDelay);
    }
    return false;
}

// A job's lines go on at the end in one write; what a write that could not
// complete (a full disk, a file size limit) left of them is cut off again, so
// that the file only ever holds whole lines and the next job's first line
// never runs on from half a line.
bool AppendWhole(int fd, const std::string& text) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        return false;
    }
    if (WriteAll(fd, text)) {
        return true;
    }
    // The write's failure is reported whether or not the cut succeeds.
    [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
    return false;
}

} // namespace

std::string FormatResultTime(std::time_t when) {
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr) {
        return {};
    }
    char stamp[64];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    return std::string(stamp, length);
}

std::string FormatResultLine(const std::string& stamp, const std::string& number,
                             const char* outcome) {
    return stamp + number + outcome + "\r\n";
}

bool WriteResultLog(const std::string& text, const FolderPlace& place) {
    // O_APPEND puts every write at the end of the file, whatever another
    // writer did before; the content already there is never truncated.
    // dl.log must be a file of the save folder: a link is not followed (a
    // dangling one would create its target elsewhere), and O_NONBLOCK keeps a
    // FIFO without a reader from holding up the end of the job.
    UniqueFd file(::openat(place.folder, place.name.c_str(),
                           O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                           0666));
    struct stat status {};
    if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !LockExclusive(file.Get())) {
        return false;
    }
    // The size is taken under the lock, so that another copy of the program
    // that appends meanwhile is never cut off.
    const bool written = AppendWhole(file.Get(), text);
    // A failed close can be the first report of a write that did not reach
    // the disk.
    const bool closed = ::close(file.Release()) == 0;
    return written && closed;
}
