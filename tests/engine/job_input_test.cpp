// The rules that turn the text of the numbers box, or the lines given to the
// terminal front end, into the numbers of a job.
#include "engine/job/job.h"
#include "engine/runner/job_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Texts = std::vector<std::string>;

// code point as UTF-8.
std::string U(char32_t c) {
    std::string out;
    // The size of the code point picks the length: one byte below 0x80, two below 0x800, three
    // below 0x10000, else four. Surrogates are not refused here; the row that needs such bytes
    // writes them as escapes.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The top bits go into the lead byte and the low six into the next: 0xE9 splits into 0x03
        // and 0x29 and becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // 0x3042 becomes E3 81 82. Its first two bytes alone are the broken character at the end
        // of the stray bytes row.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // 0x1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The fill constructor of std::string repeats a single byte, so characters of several bytes need
// this loop. A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Two of the three line ends; the third is the line feed. They are E2 80 A8 and E2 80 A9, so only
// the last byte tells them apart.
const std::string kLineSeparator = U(0x2028);
const std::string kParagraphSeparator = U(0x2029);
// These two differ in length, E3 80 80 against C2 A0, so trailing white space has to be removed by
// whole characters. A lone A0 byte is not white space and stays.
const std::string kIdeographicSpace = U(0x3000);
const std::string kNoBreakSpace = U(0xA0);
// Four bytes that count as one character: after 1023 letters it is still kept whole as the 1024th.
const std::string kEmoji = U(0x1F600);
const std::string kHiragana = U(0x3042);

// One row of the table: a text and what must come out of it. The two vectors have the same length,
// one line index for each number.
struct NumbersCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // blanks or punctuation.
    const char* name;
    // A std::string and not a C string, because two rows carry a zero byte inside the text.
    std::string text;
    Texts numbers;
    std::vector<int> lines; // the line of each number
};

// Holds no state. The plain tests further down use the same suite name but not this class; the
// rows do not clash with them, as they are registered with the prefix Texts.
class NumberLinesTest : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(NumberLinesTest, TheNumbersOfAText) {
    const NumbersCase& row = GetParam();
    Texts numbers;
    std::vector<int> lines;
    // True is expected even where lines are blank, cut or hold stray bytes. False is left for a
    // text with too many numbers, tested at the end.
    EXPECT_TRUE(AddNumberLines(row.text, numbers, &lines));
    EXPECT_EQ(numbers, row.numbers);
    EXPECT_EQ(lines, row.lines);
}

// The rows also pin how the rules combine. A zero byte drops the rest of its own line only, so "5"
// on the next line still counts. The cut to 1024 characters comes before trailing white space is
// removed: 1023 letters, a wide space and "y" leave the 1023 letters. Full-width forms from 0xFF01
// to 0xFF5E move down by 0xFEE0, so 0xFF41 becomes "a", while the neighbours 0xFF00 and 0xFF5F
// stay. A byte that is part of no valid character uses up one of the 1024 places.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberLinesTest,
    ::testing::Values(
        // What ends a line.
        NumbersCase{"LineFeeds",
                    "H09-123456\n2000-123456\n2500001",
                    {"H09-123456", "2000-123456", "2500001"},
                    {0, 1, 2}},
        NumbersCase{"LineSeparator",
                    "2000-11" + kLineSeparator + "2000-12",
                    {"2000-11", "2000-12"},
                    {0, 1}},
        NumbersCase{"ParagraphSeparator",
                    "2000-11" + kParagraphSeparator + "2000-12",
                    {"2000-11", "2000-12"},
                    {0, 1}},
        NumbersCase{"AllThreeWithBlankLinesBetween",
                    "\n1" + kLineSeparator + kLineSeparator + kParagraphSeparator + "2\n",
                    {"1", "2"},
                    {1, 4}},
        NumbersCase{"CarriageReturnIsWhiteSpaceNotALineEnd", "1\r\n2\r3\r", {"1", "2\r3"}, {0, 1}},
        // White space: trailing removed, leading kept, blank lines skipped.
        NumbersCase{"LeadingWhiteSpaceStays",
                    kIdeographicSpace + " 2000-123456" + kNoBreakSpace + kIdeographicSpace,
                    {kIdeographicSpace + " 2000-123456"},
                    {0}},
        NumbersCase{"LinesOfWhiteSpaceOfAnyScriptAreBlank",
                    kIdeographicSpace + "\n" + kNoBreakSpace + U(0x2003) + "\t\n" + U(0x1680) +
                        kLineSeparator + " " + U(0x205F),
                    {},
                    {}},
        NumbersCase{"WhiteSpaceInsideStays",
                    "2000 " + kIdeographicSpace + "123",
                    {"2000 " + kIdeographicSpace + "123"},
                    {0}},
        NumbersCase{"ZeroWidthSpaceIsNoWhiteSpace",
                    "1" + U(0x200B) + U(0xFEFF),
                    {"1" + U(0x200B) + U(0xFEFF)},
                    {0}},
        NumbersCase{"TextEndsAtAZeroByte", "12\0 34\n5"s, {"12", "5"}, {0, 1}},
        NumbersCase{"AZeroByteFirstMakesABlankLine",
                    "\0"
                    "12\n5"s,
                    {"5"},
                    {1}},
        // Full-width forms and dashes.
        NumbersCase{"FullWidthDigitsAndHyphen",
                    U(0xFF12) + U(0xFF10) + U(0xFF10) + U(0xFF10) + U(0xFF0D) + U(0xFF11) +
                        U(0xFF12) + U(0xFF13) + U(0xFF14) + U(0xFF15) + U(0xFF16),
                    {"2000-123456"},
                    {0}},
        NumbersCase{"FullWidthLetterAfterKanjiTheKanjiStay",
                    U(0x7279) + U(0x958B) + U(0xFF28) + U(0xFF10) + U(0xFF19) + U(0xFF0D) +
                        U(0xFF11) + U(0xFF12) + U(0xFF13),
                    {U(0x7279) + U(0x958B) + "H09-123"},
                    {0}},
        NumbersCase{"EdgesOfTheFullWidthRange",
                    U(0xFF00) + U(0xFF01) + U(0xFF41) + U(0xFF5E) + U(0xFF5F),
                    {U(0xFF00) + "!a~" + U(0xFF5F)},
                    {0}},
        NumbersCase{"EveryDash",
                    "1" + U(0x2010) + "2" + U(0x2011) + "3" + U(0x2012) + "4" + U(0x2013) + "5" +
                        U(0x2014) + "6" + U(0x2015) + "7" + U(0x2212) + "8" + U(0xFE63) + "9",
                    {"1-2-3-4-5-6-7-8-9"},
                    {0}},
        NumbersCase{"LongVowelMarksTypedForAMinus",
                    "2000" + U(0x30FC) + "123456\n" + U(0xFF12) + U(0xFF10) + U(0xFF10) +
                        U(0xFF10) + U(0xFF70) + "1",
                    {"2000-123456", "2000-1"},
                    {0, 1}},
        NumbersCase{"NotDashes",
                    "1" + U(0x2016) + "2" + U(0x30FB) + "3" + U(0xFF65) + "4" + U(0x301C) + "5",
                    {"1" + U(0x2016) + "2" + U(0x30FB) + "3" + U(0xFF65) + "4" + U(0x301C) + "5"},
                    {0}},
        NumbersCase{"FullWidthSpaceIsWhiteSpaceNotFolded",
                    kIdeographicSpace + U(0xFF11) + kIdeographicSpace,
                    {kIdeographicSpace + "1"},
                    {0}},
        // 1024 characters, not bytes, and never half of one.
        NumbersCase{"TwoByteCharacters",
                    Repeat(U(0xE9), 1020) + "abcdefgh",
                    {Repeat(U(0xE9), 1020) + "abcd"},
                    {0}},
        NumbersCase{"ThreeByteCharacters", Repeat(kHiragana, 1025), {Repeat(kHiragana, 1024)}, {0}},
        NumbersCase{"AFourByteCharacterAtTheLimit",
                    std::string(1023, 'x') + kEmoji + "tail",
                    {std::string(1023, 'x') + kEmoji},
                    {0}},
        NumbersCase{
            "FullWidthFoldedAfterTheCut", Repeat(U(0xFF11), 1030), {std::string(1024, '1')}, {0}},
        NumbersCase{"WhiteSpaceAtTheLimitRemoved",
                    std::string(1023, 'x') + kIdeographicSpace + "y",
                    {std::string(1023, 'x')},
                    {0}},
        NumbersCase{"EachVisibleLineCutOnItsOwn",
                    std::string(1030, 'a') + kLineSeparator + "b" + kLineSeparator +
                        std::string(1024, 'c'),
                    {std::string(1024, 'a'), "b", std::string(1024, 'c')},
                    {0, 1, 2}},
        // Bytes that are no UTF-8 character: one character each, kept as given.
        NumbersCase{"StrayBytesStay",
                    "1\xFF"
                    "2\xA0\n\xE3\x81",
                    {"1\xFF"
                     "2\xA0",
                     "\xE3\x81"},
                    {0, 1}},
        NumbersCase{"AStrayByteCountsOneCharacter",
                    std::string(1023, 'x') + "\xFF" + "z",
                    {std::string(1023, 'x') + "\xFF"},
                    {0}},
        NumbersCase{"OverlongAndSurrogateFormsAreBytes",
                    std::string(1022, 'x') + "\xC0\xAF" + "\xED\xA0\x80",
                    {std::string(1022, 'x') + "\xC0\xAF"},
                    {0}},
        NumbersCase{"AStrayLeadByteBeforeALineSeparator",
                    "1\xF0" + kLineSeparator + "2",
                    {"1\xF0", "2"},
                    {0, 1}},
        NumbersCase{"AHalfFullWidthFormIsLeftAlone", "1\xEF\xBC", {"1\xEF\xBC"}, {0}}),
    [](const ::testing::TestParamInfo<NumbersCase>& info) { return std::string(info.param.name); });

// Every character with the Unicode White_Space property that does not end a
// line.
class WhiteSpaceTest : public ::testing::TestWithParam<char32_t> {};

// One text tries the character in three places: after a number, where it is removed, before a
// number, where it is kept, and alone on the last line, which is then blank and adds nothing.
TEST_P(WhiteSpaceTest, EndsNoNumberButStartsOne) {
    const std::string space = U(GetParam());
    Texts numbers;
    // The line indexes are not asked for here; the third argument can be left out.
    EXPECT_TRUE(AddNumberLines("2000-1" + space + "\n" + space + "2\n" + space, numbers));
    EXPECT_EQ(numbers, (Texts{"2000-1", space + "2"}));
}

// These 22 and the three line ends are the 25 characters with the property. A line end added here
// would fail, since it would split the line instead of staying in front of the "2".
INSTANTIATE_TEST_SUITE_P(EveryKind, WhiteSpaceTest,
                         ::testing::Values(0x09, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000,
                                           0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                           0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000),
                         [](const ::testing::TestParamInfo<char32_t>& info) {
                             // Room enough for any value: the letter, at most eight hex digits and
                             // the closing zero take ten bytes.
                             char name[16];
                             std::snprintf(name, sizeof name, "U%04X",
                                           static_cast<unsigned>(info.param));
                             return std::string(name);
                         });

// Characters near white space in the tables that lack the property.
TEST(NumberLinesTest, NeighboursOfWhiteSpaceStay) {
    // Three of these come directly after a character of the list above: 0x200B after 0x200A,
    // 0x2060 after 0x205F and 0x3001 after 0x3000. A range that reaches one too far is caught
    // here.
    for (const char32_t c :
         {char32_t{0x180E}, char32_t{0x200B}, char32_t{0x2060}, char32_t{0x3001}}) {
        Texts numbers;
        EXPECT_TRUE(AddNumberLines("1" + U(c), numbers));
        // The code point is printed as a decimal number, because a character without width would
        // not show in the failure message.
        EXPECT_EQ(numbers, Texts{"1" + U(c)}) << static_cast<unsigned>(c);
    }
}

TEST(NumberLinesTest, TheThirtyFirstNumberOnASeparatedLineIsRefused) {
    std::string text;
    for (int i = 1; i <= MAX_JOB_NUMBERS + 1; ++i) {
        // Each number is followed by a line holding only a wide space, so the text has as many
        // blank lines as numbers. Were blank lines counted against the limit, the job would be
        // full after half of them.
        text += std::to_string(i) + kLineSeparator + kIdeographicSpace + kParagraphSeparator;
    }
    Texts numbers;
    // False reports the number that found no room; the ones taken before it remain in the list.
    EXPECT_FALSE(AddNumberLines(text, numbers));
    EXPECT_EQ(numbers.size(), std::size_t{MAX_JOB_NUMBERS});
    // The literal ties the test to a limit of 30. The size check above follows MAX_JOB_NUMBERS by
    // itself, so a changed limit shows up here.
    EXPECT_EQ(numbers.back(), "30");
}

} // namespace
