#include "client/part_file.h"

#include "files/write_all.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{256} * 1024;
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

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives make temporary names beside finalPath until it succeeds with one or
// fails for another reason than the name being taken, and returns the name it
// took (empty on failure). A final name too long for the suffix gets a short
// hidden name in the same folder instead.
template <class Make> std::string TakeNameBeside(const std::string& finalPath, Make make) {
    const std::string folder = FolderOf(finalPath);
    bool shortName = false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = shortName ? folder + "/." + RandomSuffix() + ".part"
                                          : finalPath + "." + RandomSuffix() + ".part";
        if (make(candidate)) {
            return candidate;
        }
        if (errno == ENAMETOOLONG && !shortName) {
            shortName = true;
        } else if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

// How open(2) says that O_TMPFILE is not to be had here: the file system
// lacks it (EOPNOTSUPP), the kernel predates it and sees a folder opened for
// writing (EISDIR), or it refuses the flag (EINVAL).
bool UnnamedRefused(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

PartFile::~PartFile() {
    Discard();
}

bool PartFile::Open(const std::string& finalPath, Kind kind) {
    Discard();
    m_finalPath = finalPath;
    m_buffer.reserve(kBufferBytes);
    if (kind == Kind::Unnamed) {
        if (OpenUnnamed(FolderOf(finalPath))) {
            return true;
        }
        if (!UnnamedRefused(errno)) {
            return false;
        }
    }
    return OpenNamed();
}

bool PartFile::OpenUnnamed(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    // The file is given its name through /proc, which needs no privilege
    // (AT_EMPTY_PATH would); without /proc it could never be named.
    struct stat status {};
    if (::stat(ProcPath(fd).c_str(), &status) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return false;
    }
    m_fd = fd;
    return true;
}

bool PartFile::OpenNamed() {
    m_partPath = TakeNameBeside(m_finalPath, [this](const std::string& name) {
        m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return m_fd >= 0;
    });
    return m_fd >= 0;
}

bool PartFile::LinkUnnamed() {
    const std::string source = ProcPath(m_fd);
    m_partPath = TakeNameBeside(m_finalPath, [&source](const std::string& name) {
        return ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    return !m_partPath.empty();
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
    if (!WriteAll(m_fd, std::string_view(m_buffer.data(), m_buffer.size()))) {
        return false;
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
    // rename replaces an earlier file in one step, which linking onto the
    // final name cannot; the unnamed file gets a temporary name for it.
    if (m_partPath.empty() && !LinkUnnamed()) {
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
    // An unnamed file goes with its descriptor.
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
