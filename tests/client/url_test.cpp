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
    const std::array<std::pair<std::string, std::string>, 8> cases{{
        {"2000 123456", "2000%20123456"},
        {" 2000-1", "%202000-1"},
        {"a&N0000=999", "a%26N0000=999"},
        {"a#frag", "a%23frag"},
        {"100%", "100%25"},
        {"1+2", "1%2B2"},
        {"tab\there\r\n", "tab%09here%0D%0A"},
        {"\xe7\x89\xb9\x7f", "%E7%89%B9%7F"},
    }};
    for (const auto& [number, encoded] : cases) {
        EXPECT_EQ(EncodeQueryValue(number), encoded) << number;
    }
}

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
    for (const char* url : {"", "host/path", "ftp://host/file", "http://", "http:///path"}) {
        EXPECT_FALSE(CanonicalUrl(url).has_value()) << url;
    }
}

} // namespace
