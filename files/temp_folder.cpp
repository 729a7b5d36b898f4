#include "files/temp_folder.h"

#include "files/folder_tree.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Whether the folder open as folder holds one entry, the marker, and nothing
// else.
bool HoldsOnlyTheMarker(int folder) {
    const std::vector<FolderEntry> entries = ReadFolderEntries(folder);
    return entries.size() == 1 && entries.front().name == kTempFolderMarker;
}

// Removes the folder at path when a job made it and has ended: it holds its
// marker and nothing else, the marker is an empty file, and nobody holds the
// marker's lock (the kernel drops it with the process that held it, whatever
// way that process ended). True when the folder is gone.
bool RemoveLeftOver(const std::string& path) {
    const UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder || !HoldsOnlyTheMarker(folder.Get())) {
        return false;
    }
    const UniqueFd marker(
        ::openat(folder.Get(), kTempFolderMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!marker || ::fstat(marker.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != 0 || ::flock(marker.Get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    // rmdir fails when anything has come in since, and then the folder stays.
    return ::unlinkat(folder.Get(), kTempFolderMarker, 0) == 0 && ::rmdir(path.c_str()) == 0;
}

} // namespace

bool JobTempFolder::Create() {
    if (m_created) {
        return true;
    }
    // mkdir fails when anything at all is there, the user's own folder, a file
    // or a link, so the test and the creation cannot be told apart by a race.
    const std::string path = WithoutTrailingSlashes(m_path);
    if (::mkdir(path.c_str(), 0777) != 0) {
        if (errno != EEXIST || !RemoveLeftOver(path) || ::mkdir(path.c_str(), 0777) != 0) {
            return false;
        }
    }
    m_created = true;
    // Without its marker the folder is still removed at the end of this job;
    // only a later job could not tell it from the user's.
    const std::string marker = path + "/" + kTempFolderMarker;
    m_marker = UniqueFd(
        ::open(marker.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (m_marker) {
        ::flock(m_marker.Get(), LOCK_EX | LOCK_NB);
    }
    return true;
}

void JobTempFolder::CleanUp() {
    if (m_created) {
        DeleteFolderTree(m_path);
        m_marker = UniqueFd();
        m_created = false;
    }
}
