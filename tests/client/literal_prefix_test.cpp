#include "client/literal_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(LiteralPrefix, LeadingLiteralsOfTheSystemsPatterns) {
    const std::pair<std::string, std::string> cases[] = {
        {"\"(/NSAPITMP/.*?)\"", "\""},
        {"var MID=\"(.*?)\"", "var MID=\""},
        {"var DK=(.*?)", "var DK="},
        {"DL\\[0\\]=\"(.*?)\"", "DL[0]=\""},
        {"\"(tjcontentdb.ipdl\\?.*?)\"", "\""},
        {"<TITLE>500 Server Error</TITLE>", "<TITLE>500 Server Error</TITLE>"},
        {"\"/images/r_hand.gif\"", "\"/images/r_hand"},
        {"www\\.ipdl\\.go\\.jp/homepg(.*?)\\.ipdl", "www.ipdl.go.jp/homepg"},
        // A quantified character is optional: it is not part of every match.
        {"abc*d", "ab"},
        {"ab?", "a"},
        {"ab{2}", "a"},
        {"a\\.+", "a"},
        {"\\d+x", ""},
        // Any alternative may begin a match: no prefix is common to all.
        {"x|y", ""},
        {"abc|abd", ""},
        {"ab(c|d)", ""},
        // A '|' that is a class member or escaped is no alternative.
        {"ab[|]", "ab"},
        {"ab[]|]", "ab"},
        {"ab[[:alpha:]|]", "ab"},
        {"a\\|b", "a|b"},
        // A class that never closes cannot be read with certainty.
        {"ab[|", ""},
        // Non-ASCII letters are left to the regex engine's idea of case.
        {"ab\xc3\xa9", "ab"},
        {"(x)", ""},
        {"trailing\\", "trailing"},
    };
    for (const auto& [pattern, prefix] : cases) {
        EXPECT_EQ(LiteralPrefix(pattern), prefix) << pattern;
    }
}

TEST(FindNoCase, FirstOccurrenceAnyAsciiCase) {
    EXPECT_EQ(FindNoCase("xx<title>500 SERVER error</title>", "<TITLE>500 Server Error</TITLE>"),
              2u);
    EXPECT_EQ(FindNoCase("aAbAB", "ab"), 1u);
    EXPECT_EQ(FindNoCase("abc", ""), 0u);
    EXPECT_EQ(FindNoCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(FindNoCase("\xc3\xa9", "\xc3\x89"), std::string::npos);
}

} // namespace
