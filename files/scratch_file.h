// A file that lives only while its holder does: a page of a document until
// the pages are joined. Where the file system allows it the file has no name
// at all, so that nothing of it outlives a process that is killed; elsewhere
// it has a part file's name (part_file.h), held locked, which the next job in
// its folder removes once its holder is gone. It is read back through a path
// that names the open file itself, so that a folder renamed or replaced
// meanwhile never redirects the reading.
#pragma once

#include "files/folder_place.h"
#include "files/unique_fd.h"

#include <string>
#include <string_view>

class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile(); // the file goes with its holder
    ScratchFile(ScratchFile&& other) noexcept = default;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Makes the file in the folder of place, holding bytes. Where it must
    // have a name, that is place's name (one ending ".pdf") with a part
    // file's suffix. False, with nothing left of it, when it cannot be made
    // or written, or cannot be read back (no /proc).
    [[nodiscard]] bool Create(const FolderPlace& place, std::string_view bytes);
    // "/proc/self/fd/N": this very file for as long as it is held, for
    // reading only; empty before Create.
    const std::string& Path() const { return m_path; }

private:
    void Discard();

    UniqueFd m_folder; // while the file has a name
    std::string m_name;
    UniqueFd m_file;
    std::string m_path;
};
