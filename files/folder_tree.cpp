#include "files/folder_tree.h"

#include "files/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A folder is entered only as a folder: a symbolic link in its place makes the
// open fail instead of leading somewhere else.
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

bool IsFolder(int parent, const FolderEntry& entry) {
    if (entry.type != DT_UNKNOWN) {
        return entry.type == DT_DIR;
    }
    struct stat status {};
    return ::fstatat(parent, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

// Names are taken relative to the open folder, so no path is ever composed and
// the depth of the tree puts no bound on the length of a path.
void EmptyFolder(const UniqueFd& folder) {
    for (const FolderEntry& entry : ReadFolderEntries(folder.Get())) {
        if (IsFolder(folder.Get(), entry)) {
            const UniqueFd sub(::openat(folder.Get(), entry.name.c_str(), kOpenFolderFlags));
            if (sub) {
                EmptyFolder(sub);
            }
            ::unlinkat(folder.Get(), entry.name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder.Get(), entry.name.c_str(), 0);
        }
    }
}

} // namespace

std::vector<FolderEntry> ReadFolderEntries(int folder) {
    std::vector<FolderEntry> entries;
    // The stream reads through a descriptor of its own, so that folder keeps
    // its position and stays open for the removals.
    const int own = ::openat(folder, ".", kOpenFolderFlags);
    if (own < 0) {
        return entries;
    }
    DirStream stream(::fdopendir(own));
    if (!stream) {
        ::close(own);
        return entries;
    }
    while (const dirent* entry = ::readdir(stream.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        entries.push_back({std::string(name), entry->d_type});
    }
    return entries;
}

void DeleteFolderTree(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    struct stat status {};
    if (path.empty() || ::lstat(path.c_str(), &status) != 0) {
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        return;
    }
    const UniqueFd folder(::open(path.c_str(), kOpenFolderFlags));
    if (folder) {
        EmptyFolder(folder);
    }
    ::rmdir(path.c_str());
}
