// A fresh temporary folder for one test, removed with everything in it when
// the object goes. It reports through no test framework, so that GoogleTest
// and Qt Test programs share it (Sandbox adds GoogleTest's file checks).
#pragma once

#include <string>
#include <vector>

class ScratchFolder {
public:
    // Creates quillmere-test-XXXXXX under $TMPDIR, or /tmp when it is unset.
    // Throws std::runtime_error when that fails.
    ScratchFolder();
    // Removes the folder, first giving back write permission to every folder
    // in it, so that a test's read-only folders go as well.
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's absolute path, without a trailing '/'.
    const std::string& Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;

    // Every file and folder under Path(), as paths relative to it, sorted;
    // folders end with '/' ("temp/", "temp/x.part"). Symbolic links are listed,
    // not followed.
    std::vector<std::string> ListFiles() const;

private:
    std::string m_path;
};

// What ScratchFolder::ListFiles gives, for any folder.
std::vector<std::string> ListFolderTree(const std::string& path);
