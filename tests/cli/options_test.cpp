/*
 * Hands argument lists, without a program name, to ParseOptions and checks either the options that
 * come back or the exact error text. The result's options member is set only when parsing
 * succeeds; otherwise error holds the message, and badValue tells a wrong value from a wrong
 * command line. SecondsOf and KindRowOf, which turn one text into a wait or a row of the kind
 * table, are also checked on their own with the texts they must refuse.
 */
#include "cli/options.h"

#include "data/kinds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(ParseOptions, OptionsAndNumbersInAnyOrder) {
    // The three ways to give a value are mixed here: as the next argument (-t 3), attached to the
    // short letter (-p127...) and after an equals sign (--from=). The 3 is used up by -t and so is
    // not among the numbers. After the bare -- nothing is an option any more, so -3 and --help
    // become numbers and help stays false.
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
    // No arguments at all is no error here, so a caller that needs numbers has to check for them
    // itself. The optional texts stay unset, which is different from being given as empty.
    const ParsedOptions parsed = ParseOptions({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->kindRow, 0u);
    EXPECT_FALSE(parsed.options->saveFolder);
    EXPECT_FALSE(parsed.options->proxy);
    EXPECT_FALSE(parsed.options->numbersFile);
    EXPECT_FALSE(parsed.options->verbose);
}

TEST(ParseOptions, GroupedShortOptionsAndEmptyValues) {
    // In -vt the v is a plain flag and the t, standing last, takes the next argument N1. An empty
    // value counts as given, both as an argument of its own and after the equals sign. A single
    // dash is a number, not an option.
    const ParsedOptions parsed = ParseOptions({"-vt", "N1", "-s", "", "-", "--proxy="});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->verbose);
    // -t takes a code of the kind table as well as a row number: N1 stands in row 5.
    EXPECT_EQ(parsed.options->kindRow, 5u);
    EXPECT_EQ(parsed.options->saveFolder, "");
    EXPECT_EQ(parsed.options->proxy, "");
    EXPECT_EQ(parsed.options->numbers, Texts{"-"});
}

TEST(ParseOptions, WrongCommandLinesSayWhy) {
    // Each message repeats the option as it was typed, but from a group only the faulty letter:
    // -vx complains of -x. For a wrong kind it quotes the value instead, the same for -t and
    // --type. 16 lies past the last row, and codes are matched by case, so a is refused.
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
        // front() needs at least one argument, so a row with an empty list must not be added here.
        EXPECT_FALSE(parsed.options) << args.front();
        EXPECT_EQ(parsed.error, error);
    }
}

TEST(ParseOptions, TheOptionsForLongListsAndUnattendedRuns) {
    // A number alone touches none of the options below, so this pins the defaults a user gets
    // without asking.
    const ParsedOptions defaults = ParseOptions({"1"});
    ASSERT_TRUE(defaults.options);
    EXPECT_FALSE(defaults.options->noClobber);
    EXPECT_FALSE(defaults.options->retryFailedFile);
    EXPECT_EQ(defaults.options->tries, 1);
    EXPECT_EQ(defaults.options->retryWait, std::chrono::seconds(10));
    EXPECT_EQ(defaults.options->wait, std::chrono::seconds(0));
    EXPECT_FALSE(defaults.options->batch);
    EXPECT_FALSE(defaults.options->quiet);
    EXPECT_EQ(defaults.options->maxTime, std::chrono::minutes(30));

    // -nq sets two flags from one argument. The wait of 0.25 must arrive as 250 ms, so fractions
    // of a second survive, and --max-time 0 must be stored as zero and not fall back to the 30
    // minutes.
    const ParsedOptions parsed =
        ParseOptions({"-nq", "--retry-failed", "dl.log", "--tries=3", "--retry-wait", "0.25",
                      "--wait", "2", "--batch", "--max-time", "0", "1"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const CliOptions& options = *parsed.options;
    EXPECT_TRUE(options.noClobber);
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(options.retryFailedFile, "dl.log");
    EXPECT_EQ(options.tries, 3);
    EXPECT_EQ(options.retryWait, std::chrono::milliseconds(250));
    EXPECT_EQ(options.wait, std::chrono::seconds(2));
    EXPECT_TRUE(options.batch);
    EXPECT_EQ(options.maxTime, std::chrono::seconds(0));
    EXPECT_EQ(options.numbers, Texts{"1"});
    // The long names must set the same fields as -n and -q above.
    const ParsedOptions longNames = ParseOptions({"--no-clobber", "--quiet"});
    ASSERT_TRUE(longNames.options);
    EXPECT_TRUE(longNames.options->noClobber);
    EXPECT_TRUE(longNames.options->quiet);
}

// A wrong value is said in one line that names the option.
TEST(ParseOptions, WrongTriesAndWaitsAreBadValues) {
    // The whole text has to be a number: 3x fails although it begins well, and 99999999999 is
    // refused, not cut down to something that fits. An argument that starts with a dash is still
    // taken as the value, so --retry-wait -1 is a wrong value and not a missing one. Likewise
    // --wait= has a value, the empty text.
    const std::pair<Texts, const char*> cases[] = {
        {{"--tries", "0"}, "option '--tries' takes a whole number of 1 or more, not '0'"},
        {{"--tries=-2"}, "option '--tries' takes a whole number of 1 or more, not '-2'"},
        {{"--tries", "two"}, "option '--tries' takes a whole number of 1 or more, not 'two'"},
        {{"--tries", "3x"}, "option '--tries' takes a whole number of 1 or more, not '3x'"},
        {{"--tries", "99999999999"},
         "option '--tries' takes a whole number of 1 or more, not '99999999999'"},
        {{"--retry-wait", "-1"},
         "option '--retry-wait' takes a number of seconds of 0 or more, not '-1'"},
        {{"--wait", "soon"}, "option '--wait' takes a number of seconds of 0 or more, not 'soon'"},
        {{"--wait="}, "option '--wait' takes a number of seconds of 0 or more, not ''"},
        {{"--max-time", "-1"},
         "option '--max-time' takes a number of seconds of 0 or more, not '-1'"},
        {{"--max-time=1h"}, "option '--max-time' takes a number of seconds of 0 or more, not '1h'"},
    };
    for (const auto& [args, error] : cases) {
        const ParsedOptions parsed = ParseOptions(args);
        EXPECT_FALSE(parsed.options) << args.front();
        EXPECT_EQ(parsed.error, error);
        // The option is known and only its value is wrong, which is what badValue reports.
        EXPECT_TRUE(parsed.badValue) << args.front();
    }
    EXPECT_FALSE(ParseOptions({"--bogus"}).badValue) << "a wrong command line gets the hint";
}

TEST(ParseOptions, TheSecondService) {
    const ParsedOptions defaults = ParseOptions({"1"});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->service, CliService::Ipdl);
    EXPECT_FALSE(defaults.options->opsUrl);

    const ParsedOptions parsed =
        ParseOptions({"--service", "ops", "--ops-url=http://127.0.0.1:8090/3.2//",
                      "--ops-credentials", "key.txt", "--ops-cacert", "ca.pem", "1"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->service, CliService::Ops);
    // Both trailing slashes are dropped, while the port and the path are kept.
    EXPECT_EQ(parsed.options->opsUrl, "http://127.0.0.1:8090/3.2");
    EXPECT_EQ(parsed.options->opsCredentialsFile, "key.txt");
    EXPECT_EQ(parsed.options->opsCaFile, "ca.pem");
    EXPECT_EQ(ParseOptions({"--service=ipdl"}).options->service, CliService::Ipdl);

    // An address needs http or https, a host after it and no query. The last three rows give an
    // ops option while the service is ipdl: by default, named before the option, and named after
    // it. All three must be refused with the same words.
    const std::pair<Texts, const char*> wrongs[] = {
        {{"--service", "epo"}, "option '--service' takes ops or ipdl, not 'epo'"},
        {{"--service", "ops", "--ops-url", "ftp://ops.epo.org/3.2"},
         "option '--ops-url' takes an http or https address, not 'ftp://ops.epo.org/3.2'"},
        {{"--service", "ops", "--ops-url", "https://"},
         "option '--ops-url' takes an http or https address, not 'https://'"},
        {{"--service", "ops", "--ops-url", "https://ops.epo.org/3.2?x=1"},
         "option '--ops-url' takes an http or https address, not 'https://ops.epo.org/3.2?x=1'"},
        {{"--ops-url", "https://ops.epo.org/3.2"}, "option '--ops-url' is for --service ops"},
        {{"--service", "ipdl", "--ops-credentials", "key.txt"},
         "option '--ops-credentials' is for --service ops"},
        {{"--ops-cacert", "ca.pem", "--service", "ipdl"},
         "option '--ops-cacert' is for --service ops"},
    };
    for (const auto& [args, error] : wrongs) {
        const ParsedOptions wrong = ParseOptions(args);
        EXPECT_FALSE(wrong.options) << args.back();
        EXPECT_EQ(wrong.error, error);
        // An option that belongs to the other service counts as a bad value too, although its own
        // text may be fine.
        EXPECT_TRUE(wrong.badValue) << args.back();
    }
}

TEST(SecondsOf, DecimalSecondsToMilliseconds) {
    using std::chrono::milliseconds;
    // Accepted are digits, or digits on both sides of one point. Places after the third are cut,
    // not rounded: 1.0009 s is 1000.9 ms and gives 1000, not 1001. Leading zeros do no harm. Nine
    // digits before the point still pass and ten do not. Forms that the C library's strtod would
    // accept, such as 1e3, inf, .5 or a leading blank, must give nothing.
    const std::pair<const char*, std::optional<milliseconds>> cases[] = {
        {"0", milliseconds(0)},
        {"10", milliseconds(10'000)},
        {"0.5", milliseconds(500)},
        {"2.25", milliseconds(2'250)},
        {"1.0009", milliseconds(1'000)},
        {"007", milliseconds(7'000)},
        {"999999999", milliseconds(999'999'999'000)},
        {"1000000000", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {" 1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SecondsOf(text), expected) << text;
    }
}

TEST(KindRowOf, RowsAndCodesOfTheKindTable) {
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        // Every row number, written as text, must lead back to its own row.
        EXPECT_EQ(KindRowOf(std::to_string(row)), row);
        // A code shared by several rows means the first of them.
        const std::optional<std::size_t> byCode = KindRowOf(g_strKindCodes[row]);
        ASSERT_TRUE(byCode);
        // With a shared code the row found may be an earlier one, but never a later one, and it
        // must carry the same code.
        EXPECT_LE(*byCode, row);
        EXPECT_EQ(g_strKindCodes[*byCode], g_strKindCodes[row]);
    }
    EXPECT_EQ(KindRowOf("U"), 8u);
    EXPECT_EQ(KindRowOf("Y"), 11u);
    // Only a whole row number or a whole code will do. N is refused although N1 is a code, and 1x
    // although it starts with a row number.
    for (const char* wrong : {"", "16", "-1", "+1", "1x", " 1", "a", "N", "AA"}) {
        EXPECT_FALSE(KindRowOf(wrong)) << wrong;
    }
}

} // namespace
