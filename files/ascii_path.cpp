#include "files/ascii_path.h"

bool IsAsciiPath(const std::string& path) {
    // The length bounds the walk, so an embedded zero byte does not end it.
    for (const char c : path) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}
