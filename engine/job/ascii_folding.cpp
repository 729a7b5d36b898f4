/*
 * Walks the text one character at a time and copies, shifts or replaces each; a replacement takes
 * one byte for three, so the result never outgrows the input.
 */
#include "engine/job/ascii_folding.h"

#include "engine/job/utf8_text.h"

std::string FoldToAscii(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char ch = FirstUtf8Char(text.substr(at));
        const char32_t c = ch.codePoint;
        if (ch.wellFormed && c >= 0xFF01 && c <= 0xFF5E) {
            // For U+FF11 the offset is 0x10, and '!' (0x21) plus 0x10 is '1'.
            folded += static_cast<char>(c - 0xFF01 + U'!');
        } else if (ch.wellFormed && ((c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 ||
                                     c == 0x30FC || c == 0xFF70)) {
            folded += '-';
        } else {
            folded.append(text.substr(at, ch.length));
        }
        at += ch.length;
    }
    return folded;
}
