/*
 * Checks how a result log is turned into the list of numbers to run again. ResultLogScanner gets
 * the text in pieces through Feed and gives its RetryList at Finish; the table of cases runs each
 * log through it in several piece sizes. ReadRetryFile is then tried on real files, where the
 * status must tell a readable log from some other file and from one that cannot be read.
 */
#include "cli/result_log_reader.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Texts = std::vector<std::string>;
using Lines = std::vector<std::size_t>;

constexpr char kStamp[] = "2026-12-18 14:03:27 ";

// The outcome brings its own leading blank, so a case can leave it out or double it. Blanks at the
// start of the number stay part of the number.
std::string Line(const std::string& number, const char* outcome) {
    return kStamp + number + outcome + "\r\n";
}

// A malformed line is left out of lines but still takes up a line number: in EmptyLine the log has
// three lines, malformed is {2} and lines is 2.
struct ReaderCase {
    const char* name;
    std::string log;
    Texts retried;     // numbers to run again, in order
    Lines malformed;   // lines counted from 1
    std::size_t lines; // result lines
};

class ResultLogReaderTest : public testing::TestWithParam<ReaderCase> {};

RetryList Scan(const std::string& log, std::size_t piece) {
    ResultLogScanner scanner;
    // piece must not be zero, or the loop would never move on. The last piece may be shorter, as
    // substr stops at the end of the text.
    for (std::size_t at = 0; at < log.size(); at += piece) {
        scanner.Feed(std::string_view(log).substr(at, piece));
    }
    return scanner.Finish();
}

// Whole, and in pieces of one and of seven bytes, so that a line or its CR LF
// split between two reads is read the same.
TEST_P(ResultLogReaderTest, TakesTheNumbersNotSaved) {
    const ReaderCase& row = GetParam();
    // One more than the length gives the whole log in a single piece and is not zero even for an
    // empty log.
    for (const std::size_t piece : {row.log.size() + 1, std::size_t{1}, std::size_t{7}}) {
        const RetryList list = Scan(row.log, piece);
        EXPECT_EQ(list.numbers, row.retried) << "pieces of " << piece;
        EXPECT_EQ(list.malformedLines, row.malformed) << "pieces of " << piece;
        EXPECT_EQ(list.resultLines, row.lines) << "pieces of " << piece;
        // Only a log without a single byte is empty; one with nothing but malformed lines is not.
        EXPECT_EQ(list.empty, row.log.empty());
    }
}

// A number's last line decides: 1 fails and then succeeds, so it drops out, while 3 succeeds and
// is then cancelled, so it is run again. The outcome is taken from the end of the line, which
// makes "6 Success" a number that failed. A line without its full CR LF is malformed even if the
// rest is right. A number of 4096 characters passes and one of 5000 does not.
const ReaderCase kReaderCases[] = {
    {"Empty", "", {}, {}, 0},
    {"EachOutcome",
     Line("1", " Success") + Line("2", " Failed") + Line("3", " Cancelled"),
     {"2", "3"},
     {},
     3},
    {"LeadingBlanksAreKept",
     Line("  2500001", " Failed") + Line("\t7", " Failed"),
     {"  2500001", "\t7"},
     {},
     2},
    {"TheLastLineOfANumberCounts",
     Line("1", " Failed") + Line("2", " Failed") + Line("1", " Success") + Line("3", " Success") +
         Line("3", " Cancelled"),
     {"2", "3"},
     {},
     5},
    {"InTheOrderOfTheLastLines",
     Line("1", " Failed") + Line("2", " Failed") + Line("1", " Failed"),
     {"2", "1"},
     {},
     3},
    {"BlanksDoNotMakeTheSameNumber", Line("1", " Failed") + Line(" 1", " Success"), {"1"}, {}, 2},
    {"AnOutcomeInsideTheNumber",
     Line("5 Failed", " Success") + Line("6 Success", " Failed"),
     {"6 Success"},
     {},
     2},
    {"OnlyLineFeed", kStamp + "1 Failed\n"s + Line("2", " Failed"), {"2"}, {1}, 1},
    {"TornLastLine", Line("1", " Failed") + kStamp + "2 Fai", {"1"}, {2}, 1},
    {"LastLineWithoutLineEnd", Line("1", " Success") + kStamp + "2 Failed\r", {}, {2}, 1},
    {"EmptyLine", Line("1", " Failed") + "\r\n" + Line("2", " Failed"), {"1", "2"}, {2}, 2},
    {"NoOutcome", Line("1", "") + Line("2", " failed") + Line("3", " Failed"), {"3"}, {1, 2}, 1},
    {"NoNumber", Line("", " Failed") + Line("   ", " Failed"), {}, {1, 2}, 0},
    {"NumberEndsInWhiteSpace", Line("1 ", " Failed") + Line("2\t", " Failed"), {}, {1, 2}, 0},
    {"TwoBlanksBeforeTheOutcome", Line("1", "  Failed"), {}, {1}, 0},
    {"StampOutOfRange",
     "2026-13-18 14:03:27 1 Failed\r\n"
     "2026-12-00 14:03:27 2 Failed\r\n"
     "2026-12-18 24:03:27 3 Failed\r\n"
     "2026-12-18 14:60:27 4 Failed\r\n"s +
         Line("5", " Failed"),
     {"5"},
     {1, 2, 3, 4},
     1},
    {"StampOfAnotherShape",
     "2026-12-18T14:03:27 1 Failed\r\n"
     "26-12-18 14:03:27 2 Failed\r\n"
     "2026-12-18 14:03:27  Failed\r\n"
     "2026-12-18 14:03:2a 3 Failed\r\n"s,
     {},
     {1, 2, 3, 4},
     0},
    {"ZeroBytes", Line("1\0"s + "2", " Failed") + std::string(3, '\0') + "\r\n", {}, {1, 2}, 0},
    {"ALineTooLongForAnyNumber",
     Line(std::string(5000, '9'), " Failed") + Line(std::string(4096, '8'), " Failed"),
     {std::string(4096, '8')},
     {1},
     1},
};

INSTANTIATE_TEST_SUITE_P(Lines, ResultLogReaderTest, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // googletest needs these names to be unique and made of letters,
                             // digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(ReadRetryFile, AFileThatIsNoDlLog) {
    Sandbox box;
    Sandbox::WriteFile(box.File("dl.log"), Line("1", " Failed") + "junk\r\n");
    Sandbox::WriteFile(box.File("empty.log"), "");
    Sandbox::WriteFile(box.File("notes.txt"), "1 Failed\r\nsome notes\n");
    // Opening a fifo for reading normally blocks until someone opens it for writing, so a careless
    // open would hang this test.
    ASSERT_EQ(::mkfifo(box.File("fifo").c_str(), 0600), 0);

    const RetryFile log = ReadRetryFile(box.File("dl.log"));
    EXPECT_EQ(log.status, RetryFileStatus::Read);
    EXPECT_EQ(log.list.numbers, Texts{"1"});
    // One good line is enough to make the file a log; the junk is only reported by its line
    // number. notes.txt has no good line and is turned away, yet an empty file is accepted.
    EXPECT_EQ(log.list.malformedLines, Lines{2});
    EXPECT_EQ(ReadRetryFile(box.File("empty.log")).status, RetryFileStatus::Read);
    EXPECT_EQ(ReadRetryFile(box.File("notes.txt")).status, RetryFileStatus::NotResultLog);
    EXPECT_EQ(ReadRetryFile(box.File("fifo")).status, RetryFileStatus::NotResultLog)
        << "and it does not wait for a writer";
    const RetryFile missing = ReadRetryFile(box.File("missing"));
    EXPECT_EQ(missing.status, RetryFileStatus::Unreadable);
    EXPECT_EQ(missing.error, ENOENT);
    // A folder is reported as unreadable with its errno, unlike the fifo, which counts as a file
    // that is no log.
    const RetryFile folder = ReadRetryFile(box.Path());
    EXPECT_EQ(folder.status, RetryFileStatus::Unreadable);
    EXPECT_EQ(folder.error, EISDIR);
}

} // namespace
