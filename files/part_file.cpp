#include "files/part_file.h"

#include "files/folder_tree.h"
#include "files/write_all.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{256} * 1024;
constexpr int kNameAttempts = 32;
constexpr std::size_t kSuffixLength = 8;
constexpr char kSuffixAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kPartEnd = ".part";

std::atomic<bool> g_bUnnamedRefusedForTesting{false};

std::string RandomSuffix() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kSuffixAlphabet) - 2);
    std::string suffix(kSuffixLength, '\0');
    for (char& c : suffix) {
        c = kSuffixAlphabet[pick(generator)];
    }
    return suffix;
}

// Gives make temporary names beside finalName until it succeeds with one or
// fails for another reason than the name being taken, and returns the name it
// took (empty on failure). A final name too long for the suffix gets a short
// hidden name in the same folder instead.
template <class Make> std::string TakeNameBeside(const std::string& finalName, Make make) {
    bool shortName = false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate =
            (shortName ? std::string() : finalName) + "." + RandomSuffix() + std::string(kPartEnd);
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

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The lock says that the writer lives. Where the lock is held by someone
// else, a job that takes the file for an abandoned one is about to remove it.
// Where the file system has no locks at all, the file goes unlocked, and no
// later job can take it.
bool LockedByOthers(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

} // namespace

bool IsPartFileName(std::string_view name) {
    const std::size_t tail = 1 + kSuffixLength + kPartEnd.size();
    if (name.size() < tail || name.substr(name.size() - kPartEnd.size()) != kPartEnd) {
        return false;
    }
    const std::string_view suffix = name.substr(name.size() - tail + 1, kSuffixLength);
    if (name[name.size() - tail] != '.' ||
        suffix.find_first_not_of(kSuffixAlphabet) != std::string_view::npos) {
        return false;
    }
    const std::string_view finalName = name.substr(0, name.size() - tail);
    constexpr std::string_view pdf = ".pdf";
    return finalName.empty() || (finalName.size() > pdf.size() &&
                                 finalName.substr(finalName.size() - pdf.size()) == pdf);
}

void RemoveAbandonedPartFiles(int folder) {
    for (const FolderEntry& entry : ReadFolderEntries(folder)) {
        if (!IsPartFileName(entry.name) || (entry.type != DT_REG && entry.type != DT_UNKNOWN)) {
            continue;
        }
        const UniqueFd file(::openat(folder, entry.name.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat status {};
        if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 ||
            !NamesFile(folder, entry.name, file.Get())) {
            continue;
        }
        // Removed while locked, so that a writer that has just made a file of
        // this name, and has not locked it yet, sees it gone and takes another.
        ::unlinkat(folder, entry.name.c_str(), 0);
    }
}

// How open(2) says that O_TMPFILE is not to be had here: the file system
// lacks it (EOPNOTSUPP), the kernel predates it and sees a folder opened for
// writing (EISDIR), or it refuses the flag (EINVAL).
bool UnnamedFilesRefused(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

UniqueFd CreateUnnamedFile(int folder, int flags) {
    if (g_bUnnamedRefusedForTesting) {
        errno = EOPNOTSUPP;
        return UniqueFd();
    }
    UniqueFd file(::openat(folder, ".", O_TMPFILE | flags | O_CLOEXEC, 0666));
    if (!file) {
        return file;
    }
    // The file is given its name through /proc, which needs no privilege
    // (AT_EMPTY_PATH would); without /proc it could never be named.
    struct stat status {};
    if (::stat(ProcPath(file.Get()).c_str(), &status) != 0) {
        errno = EOPNOTSUPP;
        return UniqueFd();
    }
    // Locked now, so that the name it may get at the end is held from the
    // start.
    ::flock(file.Get(), LOCK_EX | LOCK_NB);
    return file;
}

UniqueFd CreateNamedPartFile(int folder, const std::string& finalName, int flags,
                             std::string& name) {
    UniqueFd made;
    name = TakeNameBeside(finalName, [&](const std::string& candidate) {
        UniqueFd file(
            ::openat(folder, candidate.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file) {
            return false;
        }
        // Between the creation and the lock a job starting in this folder may
        // have taken the file for an abandoned one; it removes it, so another
        // name is taken.
        if (LockedByOthers(file.Get()) || !NamesFile(folder, candidate, file.Get())) {
            errno = EEXIST;
            return false;
        }
        made = std::move(file);
        return true;
    });
    return made;
}

void SetUnnamedFilesRefusedForTesting(bool refused) {
    g_bUnnamedRefusedForTesting = refused;
}

PartFile::~PartFile() {
    Discard();
}

bool PartFile::Open(const FolderPlace& finalPlace, Kind kind) {
    Discard();
    OpenPlace place = OpenFolderOf(finalPlace);
    if (!place.folder) {
        return false;
    }
    m_folder = std::move(place.folder);
    m_finalName = std::move(place.name);
    m_buffer.reserve(kBufferBytes);
    if (kind == Kind::Unnamed) {
        m_file = CreateUnnamedFile(m_folder.Get(), O_WRONLY);
        if (m_file) {
            return true;
        }
        if (!UnnamedFilesRefused(errno)) {
            return false;
        }
    }
    m_file = CreateNamedPartFile(m_folder.Get(), m_finalName, O_WRONLY, m_partName);
    return static_cast<bool>(m_file);
}

bool PartFile::LinkUnnamed() {
    const std::string source = ProcPath(m_file.Get());
    m_partName = TakeNameBeside(m_finalName, [this, &source](const std::string& name) {
        return ::linkat(AT_FDCWD, source.c_str(), m_folder.Get(), name.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    });
    return !m_partName.empty();
}

bool PartFile::Write(const char* data, std::size_t size) {
    if (!m_file) {
        return false;
    }
    if (m_buffer.size() + size > kBufferBytes && !Flush()) {
        return false;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
    return true;
}

bool PartFile::Flush() {
    if (!WriteAll(m_file.Get(), std::string_view(m_buffer.data(), m_buffer.size()))) {
        return false;
    }
    m_buffer.clear();
    return true;
}

bool PartFile::Commit() {
    if (!m_file || !Flush()) {
        return false;
    }
    // An earlier file of this name is only replaced once the new one is on
    // disk, so a crash right after the rename cannot leave it empty.
    struct stat existing {};
    if (::fstatat(m_folder.Get(), m_finalName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fsync(m_file.Get()) != 0) {
        return false;
    }
    // rename replaces an earlier file in one step, which linking onto the
    // final name cannot; the unnamed file gets a temporary name for it.
    if (m_partName.empty() && !LinkUnnamed()) {
        return false;
    }
    // The lock lives on in a second descriptor until the rename, so that the
    // named file is never taken for an abandoned one; a failed close can be
    // the first report of a write that did not reach the disk.
    const UniqueFd lock(::fcntl(m_file.Get(), F_DUPFD_CLOEXEC, 0));
    if (::close(m_file.Release()) != 0) {
        return false;
    }
    if (::renameat(m_folder.Get(), m_partName.c_str(), m_folder.Get(), m_finalName.c_str()) != 0) {
        return false;
    }
    m_partName.clear();
    return true;
}

void PartFile::Discard() {
    // An unnamed file goes with its descriptor. A named one is closed before
    // its removal: some file systems (FUSE) keep an open file that is removed
    // under a hidden name until it is closed.
    m_file = UniqueFd();
    if (!m_partName.empty()) {
        ::unlinkat(m_folder.Get(), m_partName.c_str(), 0);
        m_partName.clear();
    }
    m_buffer.clear();
}
