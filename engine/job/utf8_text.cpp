/*
 * Decodes the character at the front of a text and tells white space by code point. The lead byte
 * fixes the length, the first payload bits and the least value that length may carry. Whatever
 * check fails, the answer is one byte, so a caller can step over it and resume at the next.
 */
#include "engine/job/utf8_text.h"

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

Utf8Char FirstUtf8Char(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    // Serves both as the finished answer for ASCII and as the fallback for bad input.
    const Utf8Char single{lead, 1, lead < 0x80};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return single;
    }
    if (text.size() < length) {
        return single;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return single;
        }
        // Each continuation byte adds six bits: E3 83 BC gives 0x3, 0xC3, then 0x30FC.
        value = (value << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach, and is refused here.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return single;
    }
    return {value, length, true};
}

bool IsUnicodeWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}
