// A full disk, as far as this process sees it: a limit on the size of any
// file it writes (RLIMIT_FSIZE). InitHttpClient makes a write past it fail
// with EFBIG instead of killing the process with SIGXFSZ.
#pragma once

#include <sys/resource.h>

class FileSizeLimit {
public:
    // Lowers the soft limit to bytes; Set() is false when that failed.
    explicit FileSizeLimit(rlim_t bytes);
    // Restores the limit that was in force before.
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return m_set; }

private:
    rlimit m_original{};
    bool m_set = false;
};
