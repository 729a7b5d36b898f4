/*
 * Makes a folder read-only by mode bits or by a mount, depending on the effective user. A failure
 * is kept as text rather than thrown, so the caller has to ask Made() first.
 */
#include "support/read_only_folder.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ReadOnlyFolder::ReadOnlyFolder(std::string path) : m_path(std::move(path)) {
    if (::mkdir(m_path.c_str(), 0755) != 0) {
        m_why = "cannot create " + m_path + ": " + std::strerror(errno);
        return;
    }
    if (::geteuid() != 0) {
        m_made = ::chmod(m_path.c_str(), 0555) == 0;
        if (!m_made) {
            m_why = "cannot take the write permission of " + m_path + ": " + std::strerror(errno);
        }
        return;
    }
    m_mounted = ::mount("quillmere-test", m_path.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV,
                        "size=64k,mode=0755") == 0;
    m_made = m_mounted;
    if (!m_made) {
        m_why =
            "root cannot mount a read-only file system on " + m_path + ": " + std::strerror(errno);
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Unmounting comes first: while the mount is in place, the chmod below would reach the mounted
    // file system and not the folder under it.
    if (m_mounted) {
        ::umount2(m_path.c_str(), MNT_DETACH);
    }
    ::chmod(m_path.c_str(), 0755);
}
