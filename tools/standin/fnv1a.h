// A small, stable hash: the stand-in derives per-document values from it, so
// that the same kind code and number always give the same pages and bytes.
#pragma once

#include <cstdint>
#include <string>

inline std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
