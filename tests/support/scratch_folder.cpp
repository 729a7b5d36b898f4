/*
 * Makes a uniquely named folder, lists folder trees and deletes the folder at the end. Creation
 * reports failure by throwing, while listing and clean-up collect file system errors in an
 * error_code and stop or carry on without reporting them.
 */
#include "support/scratch_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern =
        std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/quillmere-test-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on pattern is the real folder's name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a sandbox folder " + pattern + ": " +
                                 std::strerror(errno));
    }
    std::error_code error;
    // Resolves a relative $TMPDIR now, so that a test that changes the current folder later does
    // not change where m_path leads.
    const fs::path absolute = fs::absolute(pattern, error);
    m_path = error ? pattern : absolute.string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code error;
    // A folder without write or execute permission would keep its entries.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(m_path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // is_directory follows links, so the second test keeps the permission change away from
        // folders that a link points to outside the tree.
        if (it->is_directory(error) && !it->is_symlink(error)) {
            // Before the iterator enters it.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(m_path, error);
}

std::string ScratchFolder::File(const std::string& name) const {
    return m_path + "/" + name;
}

std::vector<std::string> ScratchFolder::ListFiles() const {
    return ListFolderTree(m_path);
}

std::vector<std::string> ListFolderTree(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string name = it->path().lexically_relative(path).string();
        if (it->is_directory(error) && !it->is_symlink(error)) {
            name += '/';
        }
        names.push_back(std::move(name));
    }
    // Directory iteration has no defined order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}
