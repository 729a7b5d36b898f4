/*
 * Lowers the file size limit for the object's lifetime.
 */
#include "support/file_size_limit.h"

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &m_original) != 0) {
        return;
    }
    rlimit limited = m_original;
    // The hard limit stays, so the destructor may raise the soft one again.
    limited.rlim_cur = bytes;
    m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (m_set) {
        ::setrlimit(RLIMIT_FSIZE, &m_original);
    }
}
