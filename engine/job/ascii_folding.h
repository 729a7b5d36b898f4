// The folding of a typed number to the ASCII forms the services take, shared
// by the input checks of a job and the services that read numbers themselves.
#pragma once

#include <string>
#include <string_view>

// Numbers copied out of Japanese documents come in full-width forms and with
// dashes that a service does not take for "-": full-width ASCII forms
// (U+FF01..U+FF5E) become ASCII, dash-like characters '-' (so does the long
// vowel mark, U+30FC and half-width U+FF70, which a Japanese keyboard in kana
// mode gives for the minus key); everything else, bytes outside well-formed
// UTF-8 included, stays as it is.
std::string FoldToAscii(std::string_view text);
