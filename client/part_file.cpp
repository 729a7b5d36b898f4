#include "client/part_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr int kNameAttempts = 32;

std::string RandomSuffix() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(alphabet) - 2);
    std::string suffix(8, '\0');
    for (char& c : suffix) {
        c = alphabet[pick(generator)];
    }
    return suffix;
}

} // namespace

PartFile::~PartFile() {
    Discard();
}

bool PartFile::Open(const std::string& finalPath) {
    Discard();
    m_finalPath = finalPath;
    // Beside the final name; a final name too long for the suffix gets a
    // short hidden name in the same folder instead.
    const std::size_t slash = finalPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : finalPath.substr(0, slash);
    bool shortName = false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = shortName ? folder + "/." + RandomSuffix() + ".part"
                                          : finalPath + "." + RandomSuffix() + ".part";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_partPath = std::move(candidate);
            m_buffer.reserve(kBufferBytes);
            return true;
        }
        if (errno == ENAMETOOLONG && !shortName) {
            shortName = true;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool PartFile::Write(const char* data, std::size_t size) {
    if (m_fd < 0) {
        return false;
    }
    if (m_buffer.size() + size > kBufferBytes && !Flush()) {
        return false;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
    return true;
}

bool PartFile::Flush() {
    const char* data = m_buffer.data();
    std::size_t left = m_buffer.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    m_buffer.clear();
    return true;
}

bool PartFile::Commit() {
    if (m_fd < 0 || !Flush()) {
        return false;
    }
    // An earlier file of this name is only replaced once the new one is on
    // disk, so a crash right after the rename cannot leave it empty.
    struct stat existing {};
    if (::stat(m_finalPath.c_str(), &existing) == 0 && ::fsync(m_fd) != 0) {
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        return false;
    }
    if (::rename(m_partPath.c_str(), m_finalPath.c_str()) != 0) {
        return false;
    }
    m_partPath.clear();
    return true;
}

void PartFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_partPath.empty()) {
        ::unlink(m_partPath.c_str());
        m_partPath.clear();
    }
    m_buffer.clear();
}
