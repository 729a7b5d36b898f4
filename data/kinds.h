// The 16 document kinds: the names the Type list shows, and the service's code
// for each. The row number is the position in the list.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t KIND_COUNT = 16;

inline constexpr std::array<std::string_view, KIND_COUNT> g_strKindNames{
    "Published patent application",
    "Examined patent application publication",
    "Patent",
    "Japanese translation of PCT international application",
    "Patent specification",
    "Journal of technical disclosure",
    "Domestic re-publication of PCT international application",
    "Corrected patent specification",
    "Published utility model application",
    "Unexamined utility model specification",
    "Registered utility model",
    "Examined utility model application publication",
    "Examined utility model registration",
    "Japanese translation of PCT international application(utility model)",
    "Examined utility model specification",
    "Corrected utility model specification",
};

// Not unique: rows that share a code make the same requests and file names.
inline constexpr std::array<std::string_view, KIND_COUNT> g_strKindCodes{
    "A", "B", "B", "A", "C", "N1", "A1", "H", "U", "U1", "U", "Y", "Y", "U", "Z", "I",
};

// The name of the first row whose code is code (the row a code chooses);
// empty for a code that no row has.
[[nodiscard]] constexpr std::string_view KindNameOfCode(std::string_view code) {
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        if (g_strKindCodes[row] == code) {
            return g_strKindNames[row];
        }
    }
    return {};
}
