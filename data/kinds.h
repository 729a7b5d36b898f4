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

// The short word that the Japan Patent Office's name of each kind carries in
// brackets (公開特許公報（特開）), by which a citation names its kind; empty for
// the kinds whose name carries none. Not unique either: two kinds are 実登.
inline constexpr std::array<std::string_view, KIND_COUNT> g_strKindWords{
    "特開", "特公", "特許", "特表", "",     "",     "再表", "",
    "実開", "",     "実登", "実公", "実登", "実表", "",     "",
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

// The row that stands for code: preferred when it has that code, else the
// first row that has it (the row a code chooses); preferred for a code that
// no row has.
[[nodiscard]] constexpr std::size_t KindRowOfCode(std::string_view code, std::size_t preferred) {
    if (preferred < KIND_COUNT && g_strKindCodes[preferred] == code) {
        return preferred;
    }
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        if (g_strKindCodes[row] == code) {
            return row;
        }
    }
    return preferred;
}
