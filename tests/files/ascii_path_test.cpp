/*
 * Checks IsAsciiPath against a table: bytes 0x01 to 0x7F pass, and a byte with the top bit set
 * fails the path at its start, middle or end.
 */
#include "files/ascii_path.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace std::string_literals;

TEST(IsAsciiPath, TopBitAnywhereFailsTheRule) {
    std::string allSevenBit;
    for (int c = 0x01; c <= 0x7F; ++c) {
        allSevenBit += static_cast<char>(c);
    }
    // The last row needs its s suffix: a plain literal would stop at the zero byte and leave
    // "/home", which passes.
    const std::array<std::pair<std::string, bool>, 9> cases{{
        {"", true},
        {"/home/user/Patents", true},
        {allSevenBit, true},
        {"\x80/home/user", false},
        {"/home/\x80user", false},
        {"/home/user\x80", false},
        {"/home/user/\xff", false},
        {"/home/\xe7\x89\xb9\xe8\xa8\xb1", false}, // a folder name in Japanese
        // The length bounds the walk, not a zero byte.
        {"/home\0\x80"s, false},
    }};
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(IsAsciiPath(path), expected) << testing::PrintToString(path);
    }
}

} // namespace
