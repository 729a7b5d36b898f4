// A fresh temporary folder for one test, removed with everything in it when
// the object goes.
#pragma once

#include <string>
#include <vector>

class Sandbox {
public:
    // Creates quillmere-test-XXXXXX under $TMPDIR, or /tmp when it is unset.
    // Throws std::runtime_error when that fails.
    Sandbox();
    // Removes the folder, first giving back write permission to every folder
    // in it, so that a test's read-only folders go as well.
    ~Sandbox();

    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The folder's absolute path, without a trailing '/'.
    const std::string& Path() const { return m_path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;

    // Every file and folder under Path(), as paths relative to it, sorted;
    // folders end with '/' ("temp/", "temp/x.part"). Symbolic links are listed,
    // not followed.
    std::vector<std::string> ListFiles() const;

    // The bytes of a file; fails the current test when it cannot be read.
    static std::string ReadFile(const std::string& path);
    // Creates or replaces a file with these bytes; fails the current test
    // when it cannot be written.
    static void WriteFile(const std::string& path, const std::string& bytes);

private:
    std::string m_path;
};
