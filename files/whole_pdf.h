// Whether bytes that claim to be a PDF are one whole document: the header
// near the start and the end-of-file marker near the end. A page of a proxy
// or the service, a picture or a document cut short fails it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// "%PDF-" must begin within the first this many bytes, "%%EOF" lie within
// the last this many.
inline constexpr std::size_t kPdfMarkWindow = 1024;

// head: the first bytes of the body (at most kPdfMarkWindow are looked at);
// tail: its last bytes (likewise). For a body shorter than the window both
// may be the whole body.
bool IsWholePdf(std::string_view head, std::string_view tail);

// The same test on a regular file; false for anything that is not one (a
// symbolic link too, wherever it points), or that cannot be read. Never
// blocks on a FIFO or a device.
bool IsWholePdfFile(const std::string& path);
