// A real FUSE file system for a test: bindfs showing one folder at another
// path. Like sshfs and many network file systems it has no unnamed files
// (O_TMPFILE), and it keeps a file removed while open under a hidden name.
#pragma once

#include <string>

class BindfsMount {
public:
    // Mounts source at target (both existing folders). Mounted() is false,
    // with the reason in Why(), where that cannot be done here: no /dev/fuse,
    // no bindfs, or mounting not allowed.
    BindfsMount(const std::string& source, const std::string& target);
    // Unmounts it again.
    ~BindfsMount();

    BindfsMount(const BindfsMount&) = delete;
    BindfsMount& operator=(const BindfsMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

private:
    std::string m_target;
    bool m_mounted = false;
    std::string m_why;
};
