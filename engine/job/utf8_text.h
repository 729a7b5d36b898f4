// Reading UTF-8 text character by character, as the numbers arrive from the
// window and the terminal: well-formed characters, and bytes that are not
// part of one, which are carried through unchanged.
#pragma once

#include <cstddef>
#include <string_view>

// One character at the start of a text: a well-formed UTF-8 sequence, or else
// its first byte alone.
struct Utf8Char {
    char32_t codePoint = 0; // meaningful only when wellFormed
    std::size_t length = 0; // bytes taken from the text, at least 1
    bool wellFormed = false;
};

// The first character of text, which must not be empty. Overlong forms,
// surrogates and values above U+10FFFF are not well formed.
Utf8Char FirstUtf8Char(std::string_view text);

// Whether the character has the Unicode White_Space property.
bool IsUnicodeWhiteSpace(char32_t codePoint);
