// FindPageValue starts its regex search where the pattern's literal prefix
// first occurs; on any pattern and page it must report what a plain search of
// the whole page reports.
#include "client/service_pages.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr auto kSyntax = boost::regex::perl | boost::regex::icase | boost::regex::mod_s;

PageValue PlainSearch(const std::string& page, const std::string& pattern) {
    PageValue result;
    try {
        const boost::regex re(pattern, kSyntax);
        boost::smatch match;
        if (boost::regex_search(page, match, re)) {
            result.found = true;
            if (match.size() > 1) {
                result.value = match[1].str();
                result.position = static_cast<std::size_t>(match.position(1));
            }
        }
    } catch (const std::exception&) {
        return PageValue{};
    }
    return result;
}

// Pieces that the prefix reader has to get right: literals in both cases,
// escapes, classes holding '|' and ']', alternatives, groups, quantifiers.
const std::vector<std::string> kPatternAtoms = {
    "a",    "b",   "A",    "B",           "x",     "\"",  "=", "\\.", "\\|", "\\[",
    ".",    "|",   "(",    ")",           "(.*?)", "*",   "+", "?",   "{2}", "[ab]",
    "[^a]", "[|]", "[]|]", "[[:alpha:]]", "\\d",   "(?:", "^", "$",
};
const std::vector<std::string> kPageAtoms = {"a", "A", "b", "B", "x", "\"", "=",
                                             ".", "|", "[", "]", "1", "\n"};

std::string Generate(std::mt19937& random, const std::vector<std::string>& atoms,
                     std::size_t maxAtoms) {
    std::uniform_int_distribution<std::size_t> length(0, maxAtoms);
    std::uniform_int_distribution<std::size_t> pick(0, atoms.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) {
        text += atoms[pick(random)];
    }
    return text;
}

TEST(FindPageValueProperty, SameResultAsAPlainSearchOfTheWholePage) {
    std::mt19937 random(20261218);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string pattern = Generate(random, kPatternAtoms, 6);
        const std::string page = Generate(random, kPageAtoms, 24);
        const PageValue expected = PlainSearch(page, pattern);
        const PageValue found = FindPageValue(page, pattern);
        ASSERT_EQ(found.found, expected.found) << "pattern " << pattern << " page " << page;
        if (expected.found) {
            ++compared;
            ASSERT_EQ(found.value, expected.value) << "pattern " << pattern << " page " << page;
            ASSERT_EQ(found.position, expected.position)
                << "pattern " << pattern << " page " << page;
        }
    }
    // The generator must reach matches often enough for the test to mean anything.
    EXPECT_GT(compared, 2000);
}

TEST(FindPageValueProperty, AlternativesAreFoundWhereverTheyStand) {
    EXPECT_TRUE(FindPageValue("y", "x|y").found);
    const PageValue abd = FindPageValue("zzabd", "(abc|abd)");
    EXPECT_TRUE(abd.found);
    EXPECT_EQ(abd.value, "abd");
    EXPECT_EQ(abd.position, 2u);
}

} // namespace
