// The size and SHA-256 of a saved file, so that a report can say which
// bytes a number gave and a script can check them later.
#pragma once

#include "files/folder_place.h"

#include <cstdint>
#include <optional>
#include <string>

struct FileDigest {
    std::uint64_t bytes = 0;
    std::string sha256; // 64 lower-case hex digits
};

// Reads the regular file at place (a link there is not followed) to its
// end; nothing when it cannot be opened or read.
[[nodiscard]] std::optional<FileDigest> DigestFile(const FolderPlace& place);
