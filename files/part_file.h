// A file written beside its final name and moved into place only when
// complete, so that a failed download never leaves a partial file under the
// final name and never destroys an earlier file of that name. Where the file
// system allows it the file has no name at all until then, so that nothing of
// it outlives a process that is killed or loses its power. A file that has a
// name is held locked by its writer, so that a later job can tell one whose
// writer is gone and remove it.
#pragma once

#include "files/folder_place.h"
#include "files/unique_fd.h"

#include <string>
#include <string_view>
#include <vector>

class PartFile {
public:
    // How the file lives in its folder until Commit.
    enum class Kind {
        Unnamed, // O_TMPFILE: no entry in the folder; a Named file where refused
        Named,   // a temporary hidden name beside the final one
    };

    PartFile() = default;
    ~PartFile(); // removes the temporary file unless committed
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates the temporary file in the folder of the final name; every later
    // step works in that folder, whatever becomes of its path meanwhile.
    [[nodiscard]] bool Open(const FolderPlace& finalPlace, Kind kind = Kind::Unnamed);
    [[nodiscard]] bool Open(const std::string& finalPath, Kind kind = Kind::Unnamed) {
        return Open(FolderPlace{AT_FDCWD, finalPath}, kind);
    }
    [[nodiscard]] bool Write(const char* data, std::size_t size);
    // Writes what is buffered, gives the file its temporary name if it has
    // none, closes it and renames it over the final name.
    [[nodiscard]] bool Commit();

private:
    bool LinkUnnamed();
    bool Flush();
    void Discard();

    UniqueFd m_folder; // the folder of the final name
    std::string m_finalName;
    std::string m_partName; // empty while the file has no name
    UniqueFd m_file;
    std::vector<char> m_buffer;
};

// A temporary name that PartFile gives: the final name followed by "." and
// eight lower-case letters or digits and ".part", or, for a final name too
// long for that, "." and the eight characters and ".part" alone.
bool IsPartFileName(std::string_view name);

// Removes the part files in folder that nobody holds locked: what a writer
// that was killed left, on a file system without unnamed files or between
// the naming and the rename. Only regular files of PartFile's naming, never a
// link, never a file that its writer still holds, and nothing else.
void RemoveAbandonedPartFiles(int folder);

// The two ways a part file is made, also for a job's other files that live
// only while their holder does (scratch_file.h). An unnamed file in folder
// (O_TMPFILE, with flags), reachable through /proc and locked; empty where
// that cannot be had, with errno for UnnamedFilesRefused or another reason.
UniqueFd CreateUnnamedFile(int folder, int flags);
// errno after CreateUnnamedFile says that the file system, /proc or a test
// refuses unnamed files: a named one is to be made instead.
bool UnnamedFilesRefused(int error);
// A file of PartFile's naming beside finalName in folder, created (with
// flags) where nothing was and held locked; its name in name. Empty, and
// name too, when none could be made (errno says why).
UniqueFd CreateNamedPartFile(int folder, const std::string& finalName, int flags,
                             std::string& name);

// For tests only: while set, unnamed files are refused as a file system
// without them refuses them (EOPNOTSUPP), so that every file gets a name.
void SetUnnamedFilesRefusedForTesting(bool refused);
