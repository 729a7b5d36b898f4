/*
 * Checks the URL encoders, which differ in what they take as already meaningful. EncodeQueryValue
 * treats its input as raw text, EncodePageValue keeps escapes that are already valid, and
 * EncodePagePath also keeps the separators of a path and query. CanonicalUrl splits a whole
 * address, encodes its path alone, and gives no value when the address cannot be split.
 */
#include "client/url.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(EncodeQueryValue, UsualNumbersGoUnchanged) {
    for (const char* number : {"H09-123456", "2000-123456", "2500001", "S63-1", "A1/B=2;c"}) {
        EXPECT_EQ(EncodeQueryValue(number), number);
    }
}

// Every percent sign is encoded here, even one that looks like an escape: 50%41 becomes 50%2541,
// so the service decodes it back to what was typed.
TEST(EncodeQueryValue, CharactersThatWouldChangeTheRequest) {
    const std::array<std::pair<std::string, std::string>, 10> cases{{
        {"2000 123456", "2000%20123456"},
        {" 2000-1", "%202000-1"},
        {"a&N0000=999", "a%26N0000=999"},
        {"a#frag", "a%23frag"},
        {"100%", "100%25"},
        {"50%41", "50%2541"},
        {"<\"x\">", "%3C%22x%22%3E"},
        {"1+2", "1%2B2"},
        {"tab\there\r\n", "tab%09here%0D%0A"},
        {"\xe7\x89\xb9\x7f", "%E7%89%B9%7F"},
    }};
    for (const auto& [number, encoded] : cases) {
        EXPECT_EQ(EncodeQueryValue(number), encoded) << number;
    }
}

// What a service page may hold in a value: the plain characters go out as
// they are, an escape the page already made stays, anything that would
// change or cut the request is encoded.
TEST(EncodePageValue, OnlyWhatIsNotAPlainUrlCharacter) {
    // In the last row %41 and %4a are whole escapes and stay. %zz, %4 and the final % lack two hex
    // digits, so each of their percent signs becomes %25.
    const std::array<std::pair<std::string, std::string>, 9> cases{{
        {"TJ0123456789AB-_.xyz", "TJ0123456789AB-_.xyz"},
        {"a b", "a%20b"},
        {"a#b", "a%23b"},
        {"a&N0000=999", "a%26N0000=999"},
        {"1+2", "1%2B2"},
        {"\"<x>\"", "%22%3Cx%3E%22"},
        {"tab\there\r\n\x7f", "tab%09here%0D%0A%7F"},
        {"\xc3\xa9", "%C3%A9"},
        {"%41%4a%zz%4%", "%41%4a%25zz%254%25"},
    }};
    for (const auto& [value, encoded] : cases) {
        EXPECT_EQ(EncodePageValue(value), encoded) << value;
    }
}

// The separators / ? & = stay, but # is encoded, since it would cut off the rest as a fragment.
TEST(EncodePagePath, KeepsItsOwnStructure) {
    const std::array<std::pair<std::string, std::string>, 5> cases{{
        {"/NSAPITMP/WEB1/6130.html", "/NSAPITMP/WEB1/6130.html"},
        {"tjcontentdb.ipdl?N0000=502&N0001=a1-b_2.c", "tjcontentdb.ipdl?N0000=502&N0001=a1-b_2.c"},
        {"/NSAPITMP/a b/c#d.html?x=1 2&y=%41%z", "/NSAPITMP/a%20b/c%23d.html?x=1%202&y=%41%25z"},
        {"tjcontentdb.ipdl?N0001=1+2&N0002=<\xe7>", "tjcontentdb.ipdl?N0001=1%2B2&N0002=%3C%E7%3E"},
        {"/p?q=\"\r\n", "/p?q=%22%0D%0A"},
    }};
    for (const auto& [path, encoded] : cases) {
        EXPECT_EQ(EncodePagePath(path), encoded) << path;
    }
}

// Encoding stops at the first question mark: the space and the quote after it stay raw. An address
// without a path gets no slash added, and the scheme keeps its letter case.
TEST(CanonicalUrl, PathIsEncodedQueryIsKept) {
    const std::array<std::pair<std::string, std::string>, 5> cases{{
        {"http://host/a/b.ipdl?N=1 2", "http://host/a/b.ipdl?N=1 2"},
        {"http://host/a b/c\"d?x=\"", "http://host/a%20b/c%22d?x=\""},
        {"http://host:8080/NSAPITMP/\xc3\xa9.html", "http://host:8080/NSAPITMP/%C3%A9.html"},
        {"HTTP://host", "HTTP://host"},
        {"http://host?q=1", "http://host?q=1"},
    }};
    for (const auto& [url, canonical] : cases) {
        EXPECT_EQ(CanonicalUrl(url).value_or("<none>"), canonical) << url;
    }
}

TEST(CanonicalUrl, AddressesThatCannotBeSplit) {
    // An http scheme and a host that is not empty are both required.
    for (const char* url : {"", "host/path", "ftp://host/file", "http://", "http:///path"}) {
        EXPECT_FALSE(CanonicalUrl(url).has_value()) << url;
    }
}

} // namespace
