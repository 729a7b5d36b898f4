// Helpers that let a pattern search skip the part of a page where no match can
// begin.
#pragma once

#include <string>
#include <string_view>

// The text that every match of a Perl-syntax pattern begins with: its leading
// literal characters (escaped punctuation counts as literal), stopping before
// the first character that is special, or that a quantifier makes optional.
// Empty for a pattern with an alternative ('|' outside a character class),
// since a match may then begin with the other alternative's text.
std::string LiteralPrefix(std::string_view pattern);

// Where needle first occurs in text, ASCII letter case ignored; 0 for an
// empty needle, npos when it does not occur.
std::size_t FindNoCase(std::string_view text, std::string_view needle);
