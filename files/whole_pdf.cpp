/*
 * Tells whether a PDF looks complete by searching for a header mark near its start and an end mark
 * near its end, without parsing what lies between. IsWholePdfFile reads both ends of a file
 * through ReadAt and leaves the verdict to IsWholePdf.
 */
#include "files/whole_pdf.h"

#include "files/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kHeader = "%PDF-";
constexpr std::string_view kTrailer = "%%EOF";

bool ReadAt(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended early, for instance cut short after its size was taken.
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += got;
    }
    return true;
}

} // namespace

bool IsWholePdf(std::string_view head, std::string_view tail) {
    head = head.substr(0, kPdfMarkWindow);
    if (tail.size() > kPdfMarkWindow) {
        tail.remove_prefix(tail.size() - kPdfMarkWindow);
    }
    return head.find(kHeader) != std::string_view::npos &&
           tail.find(kTrailer) != std::string_view::npos;
}

bool IsWholePdfFile(const std::string& path) {
    // A link is not the file it points at: whatever it leads to (a PDF
    // elsewhere, or one the link's target may change) is not a file of this
    // folder.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // Checked on the open descriptor, so type and size belong to the very file read below.
    if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // For 3000 bytes the tail starts at 1976; for 600 both windows are the whole file; an empty
    // file reads nothing and fails for want of a header.
    const std::size_t window = std::min(size, kPdfMarkWindow);
    std::string head(window, '\0');
    std::string tail(window, '\0');
    if (!ReadAt(file.Get(), head.data(), window, 0) ||
        !ReadAt(file.Get(), tail.data(), window, static_cast<off_t>(size - window))) {
        return false;
    }
    return IsWholePdf(head, tail);
}
