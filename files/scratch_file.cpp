#include "files/scratch_file.h"

#include "files/part_file.h"
#include "files/write_all.h"

#include <fcntl.h>
#include <sys/stat.h>

ScratchFile::~ScratchFile() {
    Discard();
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
    if (this != &other) {
        Discard();
        m_folder = std::move(other.m_folder);
        m_name = std::move(other.m_name);
        m_file = std::move(other.m_file);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool ScratchFile::Create(const FolderPlace& place, std::string_view bytes) {
    Discard();
    OpenPlace open = OpenFolderOf(place);
    if (!open.folder) {
        return false;
    }
    m_file = CreateUnnamedFile(open.folder.Get(), O_RDWR);
    if (!m_file) {
        if (!UnnamedFilesRefused(errno)) {
            return false;
        }
        m_file = CreateNamedPartFile(open.folder.Get(), open.name, O_RDWR, m_name);
        if (!m_file) {
            return false;
        }
        m_folder = std::move(open.folder);
    }
    m_path = "/proc/self/fd/" + std::to_string(m_file.Get());
    // Readable through its path whatever the umask took away.
    struct stat status {};
    if (::fchmod(m_file.Get(), 0600) != 0 || !WriteAll(m_file.Get(), bytes) ||
        ::stat(m_path.c_str(), &status) != 0) {
        Discard();
        return false;
    }
    return true;
}

void ScratchFile::Discard() {
    // Closed before its name goes: some file systems (FUSE) keep an open file
    // that is removed under a hidden name until it is closed.
    m_file = UniqueFd();
    if (m_folder && !m_name.empty()) {
        ::unlinkat(m_folder.Get(), m_name.c_str(), 0);
    }
    m_folder = UniqueFd();
    m_name.clear();
    m_path.clear();
}
