#include "cli/options.h"

#include "data/kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(ParseOptions, OptionsAndNumbersInAnyOrder) {
    const ParsedOptions parsed =
        ParseOptions({"1", "-t", "3", "--save-to", "/data", "2", "-p127.0.0.1:8080", "-v",
                      "--from=list.txt", "--", "-3", "--help"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const CliOptions& options = *parsed.options;
    EXPECT_EQ(options.numbers, (Texts{"1", "2", "-3", "--help"}));
    EXPECT_EQ(options.kindRow, 3u);
    EXPECT_EQ(options.saveFolder, "/data");
    EXPECT_EQ(options.proxy, "127.0.0.1:8080");
    EXPECT_EQ(options.numbersFile, "list.txt");
    EXPECT_TRUE(options.verbose);
    EXPECT_FALSE(options.help);
}

TEST(ParseOptions, DefaultsWhenNothingIsGiven) {
    const ParsedOptions parsed = ParseOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->kindRow, 0u);
    EXPECT_FALSE(parsed.options->saveFolder);
    EXPECT_FALSE(parsed.options->proxy);
    EXPECT_FALSE(parsed.options->numbersFile);
    EXPECT_FALSE(parsed.options->verbose);
}

TEST(ParseOptions, GroupedShortOptionsAndEmptyValues) {
    const ParsedOptions parsed = ParseOptions({"-vt", "N1", "-s", "", "-", "--proxy="});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->verbose);
    EXPECT_EQ(parsed.options->kindRow, 5u);
    EXPECT_EQ(parsed.options->saveFolder, "");
    EXPECT_EQ(parsed.options->proxy, "");
    EXPECT_EQ(parsed.options->numbers, Texts{"-"});
}

TEST(ParseOptions, WrongCommandLinesSayWhy) {
    const std::pair<Texts, const char*> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-vx"}, "unknown option '-x'"},
        {{"-t"}, "option '-t' needs a value"},
        {{"1", "--save-to"}, "option '--save-to' needs a value"},
        {{"--list-types=1"}, "option '--list-types' takes no value"},
        {{"-t", "16"}, "unknown document kind '16' (see --list-types)"},
        {{"--type=a"}, "unknown document kind 'a' (see --list-types)"},
    };
    for (const auto& [args, error] : cases) {
        const ParsedOptions parsed = ParseOptions(args);
        EXPECT_FALSE(parsed.options) << args.front();
        EXPECT_EQ(parsed.error, error);
    }
}

TEST(KindRowOf, RowsAndCodesOfTheKindTable) {
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        EXPECT_EQ(KindRowOf(std::to_string(row)), row);
        // A code shared by several rows means the first of them.
        const std::optional<std::size_t> byCode = KindRowOf(g_strKindCodes[row]);
        ASSERT_TRUE(byCode);
        EXPECT_LE(*byCode, row);
        EXPECT_EQ(g_strKindCodes[*byCode], g_strKindCodes[row]);
    }
    EXPECT_EQ(KindRowOf("U"), 8u);
    EXPECT_EQ(KindRowOf("Y"), 11u);
    for (const char* wrong : {"", "16", "-1", "+1", "1x", " 1", "a", "N", "AA"}) {
        EXPECT_FALSE(KindRowOf(wrong)) << wrong;
    }
}

} // namespace
