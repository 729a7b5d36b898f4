// A folder that this process may not write into, whoever it runs as: its
// write permission taken away for an ordinary user, a read-only file system
// mounted on it for root (whom permissions do not stop).
#pragma once

#include <string>

class ReadOnlyFolder {
public:
    // Creates the folder at path (which must not exist) and makes it read-only.
    // Made() is false, with the reason in Why(), when that is not possible here.
    explicit ReadOnlyFolder(std::string path);
    // Unmounts what it mounted and gives the write permission back, so that
    // the folder can be removed.
    ~ReadOnlyFolder();

    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Made() const { return m_made; }
    const std::string& Why() const { return m_why; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_made = false;
    bool m_mounted = false;
    std::string m_why;
};
