/*
 * Runs tables of input and expected output through the URL helpers, which differ in how much
 * structure they leave to their input. EncodeQueryValue takes a number as typed, EncodePageValue a
 * single value from a page, EncodePagePath a path that may carry its own query, and CanonicalUrl a
 * whole address. The last test chains two helpers: HostOf cuts the host out of an address and
 * IsLoopbackAddress judges what it returns.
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

TEST(EncodeQueryValue, CharactersThatWouldChangeTheRequest) {
    // A '%' is encoded even before two hex digits, so "50%41" becomes "50%2541" and reaches the
    // service as typed. Bytes outside ASCII are encoded one by one. The array size must follow the
    // rows: a surplus element would be a pair of empty strings, not an error.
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

// What a service page may hold in a value goes out as the page wrote it: a
// '+' and an escape the page already made stay, and only what cannot stand
// in a query, or would split the value, is encoded.
TEST(EncodePageValue, OnlyWhatCannotStandInAQuery) {
    // A '%' stays only when two hex digits of either case follow: "%4a" is kept, "%4" becomes
    // "%254". Unlike in EncodeQueryValue, '=' is encoded and '+' is not.
    const std::array<std::pair<std::string, std::string>, 16> cases{{
        {"TJ0123456789AB-_.xyz", "TJ0123456789AB-_.xyz"},
        {"1+2", "1+2"},
        {"%41", "%41"},
        {"%4a%2B%2b", "%4a%2B%2b"},
        {"%4", "%254"},
        {"%zz", "%25zz"},
        {"100%", "100%25"},
        {"a b", "a%20b"},
        {"a#b", "a%23b"},
        {"a&N0000=999", "a%26N0000%3D999"},
        {"=", "%3D"},
        {"\xc3\xa9", "%C3%A9"},
        {"\x7f", "%7F"},
        {"tab\there\r\n\x01", "tab%09here%0D%0A%01"},
        {"\"<x>\"", "%22%3Cx%3E%22"},
        {"/?;:@$,!'()*~", "/?;:@$,!'()*~"},
    }};
    for (const auto& [value, encoded] : cases) {
        EXPECT_EQ(EncodePageValue(value), encoded) << value;
    }
}

TEST(EncodePagePath, KeepsItsOwnStructure) {
    // A '#' is encoded because it would start a fragment and cut off the rest, while '?', '&' and
    // '=' keep their meaning.
    const std::array<std::pair<std::string, std::string>, 6> cases{{
        {"/NSAPITMP/WEB1/6130.html", "/NSAPITMP/WEB1/6130.html"},
        {"tjcontentdb.ipdl?N0000=502&N0001=a1-b_2.c", "tjcontentdb.ipdl?N0000=502&N0001=a1-b_2.c"},
        {"tjcontentdb.ipdl?N0000=502&N0202=1+2", "tjcontentdb.ipdl?N0000=502&N0202=1+2"},
        {"/NSAPITMP/a b/c#d.html?x=1 2&y=%41%z", "/NSAPITMP/a%20b/c%23d.html?x=1%202&y=%41%25z"},
        {"tjcontentdb.ipdl?N0001=1+2&N0002=<\xe7>", "tjcontentdb.ipdl?N0001=1+2&N0002=%3C%E7%3E"},
        {"/p?q=\"\r\n", "/p?q=%22%0D%0A"},
    }};
    for (const auto& [path, encoded] : cases) {
        EXPECT_EQ(EncodePagePath(path), encoded) << path;
    }
}

TEST(CanonicalUrl, PathIsEncodedQueryIsKept) {
    // Encoding stops at the '?', so a space or quote after it stays. An address without a path
    // gets no slash added, and the scheme matches in capitals too.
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
    for (const char* url : {"", "host/path", "ftp://host/file", "http://", "http:///path"}) {
        EXPECT_FALSE(CanonicalUrl(url).has_value()) << url;
    }
}

// Only an address written as a loopback one counts: how libcurl reads the
// host decides, and a name (localhost too) is looked up elsewhere.
TEST(LoopbackHost, WrittenAsALoopbackAddress) {
    const std::array<std::pair<std::string, bool>, 16> cases{{
        {"http://127.0.0.1:8090/3.2", true},
        {"http://2130706433/", true}, // 127.0.0.1 to libcurl, and so to the system
        {"http://127.1/", true},
        {"http://127.0.0.1./", false},
        {"http://127.0.0.2/3.2", true},
        {"http://127.255.255.254/", true},
        {"http://[::1]:8090/3.2", true},
        {"http://user@127.0.0.1/", true},
        {"http://128.0.0.1/", false},
        {"http://126.255.255.255/", false},
        {"http://192.0.2.1/3.2", false},
        {"http://0.0.0.0/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://localhost:8090/3.2", false},
        {"http://127.0.0.1.example.com/", false},
    }};
    for (const auto& [url, loopback] : cases) {
        const std::optional<std::string> host = HostOf(url);
        // Ends the test here, since the next line dereferences the host.
        ASSERT_TRUE(host) << url;
        EXPECT_EQ(IsLoopbackAddress(*host), loopback) << url << " host " << *host;
    }
    // The brackets stay and the port goes, so IsLoopbackAddress has to accept an IPv6 host in
    // brackets.
    EXPECT_EQ(HostOf("http://[::1]:8090/3.2"), "[::1]");
    EXPECT_FALSE(HostOf("no address"));
}

} // namespace
