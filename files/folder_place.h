// A file named relative to an open folder, for the *at system calls, so that
// a folder renamed or replaced while a job works in it never redirects a
// write or a removal.
#pragma once

#include "files/unique_fd.h"

#include <fcntl.h>

#include <string>

struct FolderPlace {
    int folder = AT_FDCWD; // an open folder; AT_FDCWD: name is a path as it stands
    std::string name;
};

// Where path lies for the open folder whose path is folderPath: that folder
// and the name when path is folderPath + "/" + a name without a slash (a
// slash at its end aside); otherwise, and without a folder (-1), path itself.
FolderPlace PlaceInFolder(int folder, const std::string& folderPath, const std::string& path);

// The folder of a place held open by a descriptor of its own (O_PATH), and
// the name in it.
struct OpenPlace {
    UniqueFd folder; // empty when the folder could not be opened (errno says why)
    std::string name;
};
// A path is split at its last slash (slashes at its end left out); a folder
// is duplicated.
OpenPlace OpenFolderOf(const FolderPlace& place);

// Whether name in folder is, right now, the file open as fd (the same device
// and inode); never follows a link at name.
bool NamesFile(int folder, const std::string& name, int fd);
