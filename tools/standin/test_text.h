// The text of the stand-in's /test/page answers: a repeating line of letters
// and digits, which no page check rejects. Header-only, so that tests can
// rebuild exactly what a fetch should have received.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

inline constexpr char kTestTextLine[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n";
inline constexpr std::size_t kTestTextLineSize = sizeof(kTestTextLine) - 1;

// The n bytes of the text that begin at offset.
inline void FillTestText(std::uint64_t offset, char* out, std::size_t n) {
    while (n > 0) {
        const auto at = static_cast<std::size_t>(offset % kTestTextLineSize);
        const std::size_t count = n < kTestTextLineSize - at ? n : kTestTextLineSize - at;
        std::memcpy(out, kTestTextLine + at, count);
        out += count;
        offset += count;
        n -= count;
    }
}

// The first n bytes of the text.
inline std::string TestText(std::size_t n) {
    std::string text(n, '\0');
    FillTestText(0, text.data(), n);
    return text;
}
