// The job's temporary folder inside the save folder. The end of a job removes
// it, so it must be the job's own: a folder of that name that the user keeps
// is never touched.
#pragma once

#include "files/unique_fd.h"

#include <string>

// The empty file inside a temporary folder that says a job made the folder.
// The job holds it locked while it runs, so that a folder left by a job that
// was killed can be told from the folder of a job that still runs.
inline constexpr char kTempFolderMarker[] = ".quillmere-job";

class JobTempFolder {
public:
    explicit JobTempFolder(std::string path) : m_path(std::move(path)) {}

    // Creates the folder when nothing exists at its path yet, and remembers
    // whether this call made it. A folder that an ended job left behind,
    // holding nothing but its marker, is removed first and made anew; any
    // other folder, file or link at the path is left alone. True when the
    // folder is this job's.
    bool Create();
    // Removes the folder with everything in it, only when Create made it.
    void CleanUp();

    bool Created() const { return m_created; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_created = false;
    UniqueFd m_marker; // held, with its lock, while the folder is the job's
};
