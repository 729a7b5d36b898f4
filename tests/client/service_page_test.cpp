/*
 * Checks the two ways a service page is examined: CheckServicePage decides whether a page is
 * accepted at all, and FindPageValue pulls one value out of it by regular expression. The page
 * cases pin down exactly how loosely each marker matches, including letter case, line breaks and
 * dots. The value cases fix what is reported for a match, and that a failed search is an ordinary
 * "not found" rather than an exception.
 */
#include "client/service_pages.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

const std::string kHost = ServiceHost;

struct PageCase {
    const char* name;
    std::string page;
    bool accepted;
};

TEST(CheckServicePage, MarkersOfErrorAndNoticePages) {
    const std::array cases{
        PageCase{"plain page", "<HTML><BODY>results</BODY></HTML>", true},
        PageCase{"empty page", "", true},
        PageCase{"server error title", "<HTML><TITLE>500 Server Error</TITLE></HTML>", false},
        PageCase{"server error title lower case", "<title>500 server error</title>", false},
        PageCase{"server error title split by a line break", "<TITLE>500 Server\nError</TITLE>",
                 true},
        PageCase{"notice image in double quotes", "<IMG SRC=\"/images/r_hand.gif\">", false},
        PageCase{"notice image in single quotes", "<IMG SRC='/images/r_hand.gif'>", true},
        PageCase{"dot of the image path matches any character", "\"/images/r_hand_gif\"", false},
        PageCase{"notice image in capitals", "\"/IMAGES/R_HAND.GIF\"", false},
        PageCase{"home page link, empty group", "<A HREF=\"http://" + kHost + "/homepg.ipdl\">",
                 false},
        PageCase{"home page link in capitals", "http://" + kHost + "/HOMEPG.IPDL", false},
        PageCase{"home page link far apart", kHost + "/homepg\n" + std::string(5000, 'x') + ".ipdl",
                 false},
        PageCase{"home page path on another host", "http://www.example.org/homepg.ipdl", true},
        PageCase{"host's dots match only dots",
                 [] {
                     // Turns the host's dots into x, so a host a.b would become axb. The page is
                     // accepted only if the host is matched literally, unlike the image path,
                     // whose dot matches any character. The case needs a ServiceHost with at least
                     // one dot; without one the page would keep the real marker and be refused.
                     std::string host = kHost;
                     for (char& c : host) {
                         if (c == '.') {
                             c = 'x';
                         }
                     }
                     return host + "/homepg.ipdl";
                 }(),
                 true},
        PageCase{"homepg without .ipdl after it", kHost + "/homepg.html", true},
        PageCase{".ipdl only before homepg", "a.ipdl " + kHost + "/homepg", true},
    };
    for (const auto& [name, page, accepted] : cases) {
        EXPECT_EQ(CheckServicePage(page), accepted) << name;
    }
}

// The group starts after x, a space and the opening quote, hence position 3. The lazy group stops
// at the next quote; a greedy one would run on into b.html.
TEST(FindPageValue, FirstOccurrenceItsGroupAndPosition) {
    const std::string page = "x \"/NSAPITMP/a.html\" \"/NSAPITMP/b.html\"";
    const PageValue value = FindPageValue(page, "\"(/NSAPITMP/.*?)\"");
    ASSERT_TRUE(value.found);
    EXPECT_EQ(value.value, "/NSAPITMP/a.html");
    EXPECT_EQ(value.position, 3u);
}

TEST(FindPageValue, LetterCaseIgnoredAndKeptInTheValue) {
    const PageValue value = FindPageValue("<a href=\"/nsapitmp/Q.html\">", "\"(/NSAPITMP/.*?)\"");
    ASSERT_TRUE(value.found);
    EXPECT_EQ(value.value, "/nsapitmp/Q.html");
}

TEST(FindPageValue, DotMatchesLineBreaks) {
    const PageValue value = FindPageValue("var MID=\"ab\r\ncd\";", "var MID=\"(.*?)\"");
    ASSERT_TRUE(value.found);
    EXPECT_EQ(value.value, "ab\r\ncd");
}

// With nothing after it in the pattern, the lazy group takes no characters, so the 12 is not in
// the value. The position is what counts: "var DK=" is 7 characters long, so 7 is where the number
// begins. When the page ends there, the position equals the page's length, so a caller must check
// it before reading on.
TEST(FindPageValue, TrailingLazyGroupIsEmptyAndPointsAfterTheMatch) {
    const std::string page = "var DK=12;";
    const PageValue value = FindPageValue(page, "var DK=(.*?)");
    ASSERT_TRUE(value.found);
    EXPECT_EQ(value.value, "");
    EXPECT_EQ(value.position, 7u);
    const PageValue atEnd = FindPageValue("var DK=", "var DK=(.*?)");
    ASSERT_TRUE(atEnd.found);
    EXPECT_EQ(atEnd.position, 7u);
}

TEST(FindPageValue, MissingPatternAndBrokenPatternGiveNothing) {
    EXPECT_FALSE(FindPageValue("nothing here", "\"(/NSAPITMP/.*?)\"").found);
    EXPECT_FALSE(FindPageValue("anything", "(unclosed").found);
}

TEST(FindPageValue, SearchTheEngineGivesUpOnCountsAsMissing) {
    // Nested quantifiers over a long run that never matches blow Boost's
    // complexity limit, which it reports with an exception.
    const std::string page(100000, 'a');
    EXPECT_FALSE(FindPageValue(page, "(a*)*b").found);
}

} // namespace
