// The rule that a save folder's path holds only 7-bit characters.
#pragma once

#include <string>

// True when every byte of path is below 0x80; the empty path passes.
bool IsAsciiPath(const std::string& path);
