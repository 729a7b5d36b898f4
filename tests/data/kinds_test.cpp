/*
 * Checks the parallel arrays of kind names and kind codes against one table, row by row, so that
 * an entry moved in only one of them is noticed.
 */
#include "data/kinds.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentKinds, RowsInListOrderWithTheirCodes) {
    // Codes repeat, as B does in the second and third rows, so only the row index identifies a
    // kind. If KIND_COUNT grows without a new row here, the missing row is a pair of empty strings
    // and fails against any real entry.
    const std::pair<std::string_view, std::string_view> rows[KIND_COUNT] = {
        {"Published patent application", "A"},
        {"Examined patent application publication", "B"},
        {"Patent", "B"},
        {"Japanese translation of PCT international application", "A"},
        {"Patent specification", "C"},
        {"Journal of technical disclosure", "N1"},
        {"Domestic re-publication of PCT international application", "A1"},
        {"Corrected patent specification", "H"},
        {"Published utility model application", "U"},
        {"Unexamined utility model specification", "U1"},
        {"Registered utility model", "U"},
        {"Examined utility model application publication", "Y"},
        {"Examined utility model registration", "Y"},
        {"Japanese translation of PCT international application(utility model)", "U"},
        {"Examined utility model specification", "Z"},
        {"Corrected utility model specification", "I"},
    };
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        EXPECT_EQ(g_strKindNames[row], rows[row].first) << row;
        EXPECT_EQ(g_strKindCodes[row], rows[row].second) << row;
    }
}

} // namespace
