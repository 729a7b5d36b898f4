#include "cli/command_line_input.h"

#include "client/ipdl_service.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

const IpdlDocumentService kFirstService;

using namespace std::string_literals;
using Texts = std::vector<std::string>;

// The cut to 1024 characters comes before the trim: 1023 ones and " 9" are cut to the ones and a
// blank, and the blank then goes. Only trailing white space is removed, leading blanks belong to
// the number, and a zero byte ends the line.
TEST(AddNumberLine, ALineOfTheNumbersBox) {
    // The literal with the zero byte is in two pieces because "\034" would be read as one octal
    // escape; the s suffix keeps what follows the zero.
    const std::pair<std::string, Texts> cases[] = {
        {"2000-123456", {"2000-123456"}},
        {"  H09-123456 \t\r", {"  H09-123456"}},
        {"", {}},
        {" \t \v\f\r", {}},
        {"12\0"
         "34"s,
         {"12"}},
        {std::string(1020, '1') + "2345678", {std::string(1020, '1') + "2345"}},
        {std::string(1023, '1') + " 9", {std::string(1023, '1')}},
    };
    for (const auto& [line, expected] : cases) {
        Texts numbers;
        EXPECT_TRUE(AddNumberLine(line, numbers));
        EXPECT_EQ(numbers, expected) << testing::PrintToString(line.substr(0, 40));
    }
}

TEST(AddNumberLine, TheThirtyFirstNumberIsRefusedBlankLinesNever) {
    // With the list already full, a blank line still returns true because it adds nothing, while a
    // real number returns false and leaves the list as it was.
    Texts numbers(30, "1");
    EXPECT_TRUE(AddNumberLine("   ", numbers));
    EXPECT_FALSE(AddNumberLine("31", numbers));
    EXPECT_EQ(numbers.size(), 30u);
}

// CheckJobInput, with the numbers it left for the jobs after the first added
// to the first job's, as one list.
CheckedInput CheckAll(const CliOptions& options, const Texts& more = {}) {
    NumberSource numbers(options, kFirstService, more);
    CheckedInput checked = CheckJobInput(options, numbers);
    if (checked.input) {
        while (std::optional<std::string> number = numbers.Next()) {
            checked.input->numbers.push_back(std::move(*number));
        }
    }
    return checked;
}

TEST(CheckJobInput, AJobFromTheOptions) {
    Sandbox box;
    CliOptions options;
    options.kindRow = 10;
    options.saveFolder = box.Path();
    options.proxy = "proxy.example:3128";
    // One argument may hold several lines: "2\n\n3" gives two numbers and its blank line none.
    options.numbers = {" 1 ", "2\n\n3"};

    const CheckedInput checked = CheckAll(options);

    // ASSERT ends the test here; with EXPECT the lines below would dereference an input that is
    // not there.
    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->kindCode, "U");
    EXPECT_EQ(checked.input->numbers, (Texts{" 1", "2", "3"}));
    EXPECT_EQ(checked.input->saveFolder, box.Path());
    EXPECT_EQ(checked.input->proxyList, "HTTP=HTTP://proxy.example:3128");
    EXPECT_EQ(checked.input->accessType, 3);
}

TEST(CheckJobInput, WithoutAProxyTheSystemsSettings) {
    Sandbox box;
    CliOptions options;
    options.saveFolder = box.Path() + "/";
    // kindRow and proxy keep their defaults, which must give kind "A", an empty proxy list and
    // access type 0, against 3 when a proxy is named.
    options.numbers = {"1"};

    const CheckedInput checked = CheckAll(options);

    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->kindCode, "A");
    EXPECT_EQ(checked.input->saveFolder, box.Path() + "/") << "as typed";
    EXPECT_EQ(checked.input->proxyList, "");
    EXPECT_EQ(checked.input->accessType, 0);
}

// The sandbox ends with this function, so callers may look at the numbers and the refusal but not
// use the save folder.
CheckedInput CheckNumbers(Texts numbers, bool batch, const Texts& more = {}) {
    const Sandbox box;
    CliOptions options;
    options.saveFolder = box.Path();
    options.numbers = std::move(numbers);
    options.batch = batch;
    return CheckAll(options, more);
}

Texts Count(int count) {
    Texts numbers;
    for (int i = 1; i <= count; ++i) {
        numbers.push_back(std::to_string(i));
    }
    return numbers;
}

// The first job of a batch takes its 30 numbers; the others are read when
// the jobs after it need them.
TEST(CheckJobInput, ABatchTakesTheFirstJobsNumbersOnly) {
    Sandbox box;
    std::string lines;
    for (int i = 1; i <= 65; ++i) {
        lines += std::to_string(i) + "\n";
    }
    Sandbox::WriteFile(box.File("numbers.txt"), lines);
    CliOptions options;
    options.saveFolder = box.Path();
    options.numbersFile = box.File("numbers.txt");
    options.batch = true;
    NumberSource numbers(options, kFirstService, {"1", "66"});

    const CheckedInput checked = CheckJobInput(options, numbers);

    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->numbers, Count(30));
    Texts rest;
    while (std::optional<std::string> number = numbers.Next()) {
        rest.push_back(*number);
    }
    Texts expected = Count(66);
    expected.erase(expected.begin(), expected.begin() + 30);
    EXPECT_EQ(rest, expected) << "66 from dl.log after the file, 1 not again";
}

TEST(CheckJobInput, ABatchTakesMoreThanThirtyNumbers) {
    const CheckedInput plain = CheckNumbers(Count(31), false);
    EXPECT_FALSE(plain.input);
    EXPECT_EQ(plain.refusal, "Max tasks is 30!");

    const CheckedInput batch = CheckNumbers(Count(65), true);
    ASSERT_TRUE(batch.input) << batch.refusal;
    EXPECT_EQ(batch.input->numbers, Count(65));
}

// Numbers from a dl.log come after the others, each only once.
TEST(CheckJobInput, MoreNumbersAreAddedOnce) {
    // The repeated "3" stays because given numbers are not compared with each other. Of the extra
    // ones, "1" and the second "2" are dropped, and "  1" counts as new because of its blanks.
    const CheckedInput checked =
        CheckNumbers({"3", "1", "3"}, false, {"2", "1", "  1", "", "2", "4"});
    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->numbers, (Texts{"3", "1", "3", "2", "  1", "4"}));

    // 29 given numbers and two new ones make 31, one over the limit; the extra "1" is a repeat and
    // does not count.
    const CheckedInput tooMany = CheckNumbers(Count(29), false, {"1", "100", "101"});
    EXPECT_FALSE(tooMany.input);
    EXPECT_EQ(tooMany.refusal, "Max tasks is 30!");
    const CheckedInput batch = CheckNumbers(Count(29), true, {"1", "100", "101"});
    ASSERT_TRUE(batch.input) << batch.refusal;
    EXPECT_EQ(batch.input->numbers.size(), 31u);
}

// A line of any length is read with a bound: only what the box would hold.
TEST(CheckJobInput, ANumbersFileIsReadLineByLineWithABound) {
    Sandbox box;
    const std::string path = box.File("numbers.txt");
    // The 8 MiB line is cut to kMaxLineChars and its remainder must not turn up as further
    // numbers. The last line counts although no newline ends it.
    Sandbox::WriteFile(path, "  7\r\n" + std::string(8 * 1024 * 1024, '5') + "\n\n8");
    CliOptions options;
    options.saveFolder = box.Path();
    options.numbersFile = path;

    const CheckedInput checked = CheckAll(options);

    ASSERT_TRUE(checked.input) << checked.refusal;
    ASSERT_EQ(checked.input->numbers.size(), 3u);
    EXPECT_EQ(checked.input->numbers[0], "  7");
    EXPECT_EQ(checked.input->numbers[1], std::string(kMaxLineChars, '5'));
    EXPECT_EQ(checked.input->numbers[2], "8");
}

TEST(CheckJobInput, ANumbersFileThatIsNotTextIsRefused) {
    Sandbox box;
    // One control byte refuses the whole file, even after a good first line. A zero byte is thus
    // treated differently here than in AddNumberLine, where it merely ends the line.
    const std::pair<const char*, std::string> files[] = {
        {"zero", "1\n2\0"
                 "3\n"s},
        {"escape", "1\n\x1b[2J\n"},
        {"bell", "\a"},
    };
    for (const auto& [name, bytes] : files) {
        Sandbox::WriteFile(box.File(name), bytes);
        CliOptions options;
        options.saveFolder = box.Path();
        options.numbersFile = box.File(name);
        const CheckedInput checked = CheckAll(options);
        EXPECT_FALSE(checked.input) << name;
        EXPECT_EQ(checked.refusal,
                  "Failed to read numbers from " + box.File(name) + ": not a text file");
    }
}

// The terminal front end reads its numbers by the window's rules: line
// separators, white space of any script, full-width forms, 1024 characters,
// and bytes that are no UTF-8 kept as they came.
TEST(CheckJobInput, NumbersFromArgumentsAndAFileByTheWindowsRules) {
    Sandbox box;
    const std::string hiragana = "\xE3\x81\x82";
    std::string longLine;
    // Each character is three bytes, so the limit of 1024 characters keeps 3072 of these 3300
    // bytes; a limit counted in bytes would fail here.
    for (int i = 0; i < 1100; ++i) {
        longLine += hiragana;
    }
    Sandbox::WriteFile(box.File("numbers.txt"),
                       "\xEF\xBC\x92\xEF\xBC\x90\xE2\x88\x92\xEF\xBC\x91\xE3\x80\x80\r\n" +
                           longLine + "\n\xFF\xFE" + "1 \xC2\xA0\n");
    CliOptions options;
    options.saveFolder = box.Path();
    // The literals are split because a hex escape takes in every hex digit that follows it, here
    // the "2" of the next number.
    options.numbers = {"2000-11\xE2\x80\xA8"
                       "2000-12\xE3\x80\x80"};
    options.numbersFile = box.File("numbers.txt");

    const CheckedInput checked = CheckAll(options);

    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->numbers,
              (Texts{"2000-11", "2000-12", "20-1", longLine.substr(0, 1024 * hiragana.size()),
                     "\xFF\xFE"
                     "1"}));
}

// The port is what follows the last colon, so a bracketed address keeps its own.
TEST(CheckJobInput, TheProxyIsSplitAtItsLastColon) {
    Sandbox box;
    CliOptions options;
    options.saveFolder = box.Path();
    options.numbers = {"1"};
    // Split at its first colon, this would leave "[" as the host.
    options.proxy = "[::1]:8080";
    const CheckedInput checked = CheckAll(options);
    ASSERT_TRUE(checked.input) << checked.refusal;
    EXPECT_EQ(checked.input->proxyList, "HTTP=HTTP://[::1]:8080");
}

} // namespace
