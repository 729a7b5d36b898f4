/*
 * Asks the file system directly about a path.
 */
#include "support/path_checks.h"

#include "files/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool UnnamedFilesIn(const std::string& folder) {
    // The trial file never gets a name, so nothing is left in the folder to clean up.
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)).Get() >= 0;
}
