/*
 * Splits a path into an open folder and a name inside it, and tells whether such a name still
 * leads to a given open file. OpenFolderOf accepts both forms that PlaceInFolder returns.
 */
#include "files/folder_place.h"

#include <sys/stat.h>

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

constexpr int kOpenFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

} // namespace

FolderPlace PlaceInFolder(int folder, const std::string& folderPath, const std::string& path) {
    const std::string prefix = folderPath + "/";
    // With folderPath "/d", the path "/d/temp/" gives "temp", while "/d/a/b" and "/dx/a" fall
    // through and stay whole paths.
    if (folder >= 0 && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
        std::string name = path.substr(prefix.size());
        while (!name.empty() && name.back() == '/') {
            name.pop_back();
        }
        if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
            return {folder, std::move(name)};
        }
    }
    return {AT_FDCWD, path};
}

OpenPlace OpenFolderOf(const FolderPlace& place) {
    if (place.folder != AT_FDCWD) {
        // The duplicate is owned by the result, so closing it leaves place.folder open.
        return {UniqueFd(::fcntl(place.folder, F_DUPFD_CLOEXEC, 0)), place.name};
    }
    const std::string path = WithoutTrailingSlashes(place.name);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {UniqueFd(::open(".", kOpenFolderFlags)), path};
    }
    // For "/a" the slash is at 0 and the substring would be empty, so the root is named outright.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return {UniqueFd(::open(folder.c_str(), kOpenFolderFlags)), path.substr(slash + 1)};
}

bool NamesFile(int folder, const std::string& name, int fd) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 &&
           ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
