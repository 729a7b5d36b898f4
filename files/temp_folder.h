// The job's temporary folder inside the save folder. The end of a job removes
// it, so it must be the job's own: a folder of that name that the user keeps
// is never touched.
#pragma once

#include <string>

class JobTempFolder {
public:
    explicit JobTempFolder(std::string path) : m_path(std::move(path)) {}

    // Creates the folder when nothing exists at its path yet, and remembers
    // whether this call made it. True when it did.
    bool Create();
    // Removes the folder with everything in it, only when Create made it.
    void CleanUp();

    bool Created() const { return m_created; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_created = false;
};
