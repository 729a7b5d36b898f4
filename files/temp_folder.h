// The job's temporary folder inside the save folder. The end of a job removes
// it, so it must be the job's own: a folder of that name that the user keeps
// is never touched.
#pragma once

#include "files/folder_place.h"
#include "files/unique_fd.h"

#include <sys/types.h>

#include <string>

// The empty file inside a temporary folder that says a job made the folder.
// The job holds it locked while it runs, so that a folder left by a job that
// was killed can be told from the folder of a job that still runs.
inline constexpr char kTempFolderMarker[] = ".quillmere-job";

class JobTempFolder {
public:
    // place: the folder's name in the open save folder, or its path.
    explicit JobTempFolder(const FolderPlace& place);
    explicit JobTempFolder(const std::string& path) : JobTempFolder(FolderPlace{AT_FDCWD, path}) {}

    // Creates the folder when nothing exists at its place yet, and remembers
    // whether this call made it. A folder that an ended job left behind,
    // holding nothing but its marker (or what FUSE keeps of a marker that was
    // removed while open) and the part files that job had not removed yet,
    // is removed first and made anew; any other folder, file or link at the
    // place is left alone. True when the folder is this job's.
    bool Create();
    // Only when Create made it, and only while its place still holds that
    // very folder (the same device and inode): removes its marker, then the
    // folder if nothing else has come into it. Whatever another program put
    // there stays, and with it the folder.
    void CleanUp();

    bool Created() const { return m_created; }
    // The folder this job made (O_PATH), held until CleanUp; -1 when none.
    int Folder() const { return m_folder.Get(); }

private:
    UniqueFd m_parent; // the folder that holds it, open once
    std::string m_name;
    bool m_created = false;
    UniqueFd m_folder;  // the folder this job made (O_PATH)
    dev_t m_device = 0; // and its identity
    ino_t m_inode = 0;
    UniqueFd m_marker; // held, with its lock, while the folder is the job's
};
