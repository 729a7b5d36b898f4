#include "files/temp_folder.h"

#include "files/folder_tree.h"
#include "files/part_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// libfuse's high-level file systems (bindfs, sshfs, ...) keep a file that is
// removed while open under such a name until it is closed.
constexpr std::string_view kFuseHiddenPrefix = ".fuse_hidden";

bool IsMarkerOrItsRemains(const std::string& name) {
    return name == kTempFolderMarker || name.rfind(kFuseHiddenPrefix, 0) == 0;
}

// Removes the folder name in parent when a job made it and has ended: it
// holds its marker (or FUSE's remains of one), each an empty file, and,
// beside the marker itself, only part files (the pages of a document that
// had to have names), and nobody holds their locks (the kernel drops a lock
// with the process that held it, whatever way that process ended). True when
// the folder is gone.
bool RemoveLeftOver(int parent, const std::string& name) {
    const UniqueFd folder(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        return false;
    }
    const std::vector<FolderEntry> entries = ReadFolderEntries(folder.Get());
    if (entries.empty()) {
        return false;
    }
    const bool marked = std::any_of(entries.begin(), entries.end(), [](const FolderEntry& entry) {
        return entry.name == kTempFolderMarker;
    });
    std::vector<UniqueFd> held;
    for (const FolderEntry& entry : entries) {
        const bool page = marked && IsPartFileName(entry.name);
        if (!page && !IsMarkerOrItsRemains(entry.name)) {
            return false;
        }
        UniqueFd file(::openat(folder.Get(), entry.name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            (!page && status.st_size != 0) || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            return false;
        }
        held.push_back(std::move(file));
    }
    // Closed before they are removed, or FUSE would keep them once more.
    held.clear();
    for (const FolderEntry& entry : entries) {
        if (::unlinkat(folder.Get(), entry.name.c_str(), 0) != 0) {
            return false;
        }
    }
    // Fails when anything has come in since, and then the folder stays.
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace

JobTempFolder::JobTempFolder(const FolderPlace& place) {
    OpenPlace open = OpenFolderOf(place);
    m_parent = std::move(open.folder);
    m_name = std::move(open.name);
}

bool JobTempFolder::Create() {
    if (m_created) {
        return true;
    }
    if (!m_parent || m_name.empty()) {
        return false;
    }
    // mkdir fails when anything at all is there, the user's own folder, a file
    // or a link, so the test and the creation cannot be told apart by a race.
    const int parent = m_parent.Get();
    if (::mkdirat(parent, m_name.c_str(), 0777) != 0) {
        if (errno != EEXIST || !RemoveLeftOver(parent, m_name) ||
            ::mkdirat(parent, m_name.c_str(), 0777) != 0) {
            return false;
        }
    }
    UniqueFd folder(
        ::openat(parent, m_name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder || ::fstat(folder.Get(), &status) != 0) {
        ::unlinkat(parent, m_name.c_str(), AT_REMOVEDIR);
        return false;
    }
    m_folder = std::move(folder);
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_created = true;
    // Without its marker the folder is still removed at the end of this job;
    // only a later job could not tell it from the user's.
    m_marker = UniqueFd(::openat(m_folder.Get(), kTempFolderMarker,
                                 O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (m_marker) {
        ::flock(m_marker.Get(), LOCK_EX | LOCK_NB);
    }
    return true;
}

void JobTempFolder::CleanUp() {
    if (!m_created) {
        return;
    }
    m_created = false;
    const UniqueFd folder = std::move(m_folder);
    if (m_marker) {
        const bool ours = NamesFile(folder.Get(), kTempFolderMarker, m_marker.Get());
        // Closed before it is removed: FUSE would keep an open file that is
        // removed under a hidden name, and the folder could not go.
        m_marker = UniqueFd();
        if (ours) {
            ::unlinkat(folder.Get(), kTempFolderMarker, 0);
        }
    }
    struct stat status {};
    if (::fstatat(m_parent.Get(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(status.st_mode) && status.st_dev == m_device && status.st_ino == m_inode) {
        // Fails, and leaves it, when it holds anything but what the job put there.
        ::unlinkat(m_parent.Get(), m_name.c_str(), AT_REMOVEDIR);
    }
}
