#include "engine/result_log.h"

#include "files/unique_fd.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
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

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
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

bool WriteResultLog(const std::string& text, const std::string& path) {
    // O_APPEND puts every write at the end of the file, whatever another
    // writer did before; the content already there is never truncated.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file || !LockExclusive(file.Get())) {
        return false;
    }
    const bool written = WriteAll(file.Get(), text.data(), text.size());
    // A failed close can be the first report of a write that did not reach
    // the disk.
    const bool closed = ::close(file.Release()) == 0;
    return written && closed;
}
