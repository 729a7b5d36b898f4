// The terminal front end on long lists and unattended runs: skipping what is
// saved, running the failures of a dl.log again, further tries, pauses,
// batches, the bytes of a slow PDF on a terminal, quiet runs, and the
// refusals of wrong values; all through the real program against the stand-in.
#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "engine/job/result_log.h"
#include "files/whole_pdf.h"
#include "support/job_lines.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr char kEntryRequest[] = "/Tokujitu/tjsogodb.ipdl?N0000=101";
constexpr char kPdfRequest[] = "tjcontentdb.ipdl?";
constexpr std::uint64_t kStandinPdfSize = 8192;

std::string SearchOf(const std::string& number) {
    return "tjsogodbk.ipdl?N1001=A&N2001=" + number + "&";
}

std::string Stamped(const std::string& line) {
    return "2026-12-01 09:00:00 " + line + "\r\n";
}

class LongListTest : public CliTest {
protected:
    std::size_t Requests(const std::string& part) { return CountRequests(Standin(), part); }
};

TEST_F(LongListTest, ARerunWithNoClobberMakesNoRequest) {
    const CliResult first = RunCli(JobSetup({"2500001", "  2500002"}));
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    const std::string log = DlLog();
    const Texts files = Box().ListFiles();
    Standin().ClearRequests();

    const CliResult again = RunCli(JobSetup({"-n", "2500001", "  2500002"}));

    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "2500001 Already saved.\n  2500002 Already saved.\n");
    EXPECT_EQ(Standin().Requests().size(), 0u) << "not even the entry request";
    EXPECT_EQ(DlLog(), log) << "no line for a number skipped";
    EXPECT_EQ(Box().ListFiles(), files);
}

// A file that is not a whole PDF is fetched again and replaced by the
// document; a whole one is left as it is.
TEST_F(LongListTest, NoClobberFetchesADamagedFileAgain) {
    const std::string whole = "%PDF-1.4\n% the user's own copy\n%%EOF\n";
    Sandbox::WriteFile(Box().File("A_2500003.pdf"), "");
    Sandbox::WriteFile(Box().File("A_2500004.pdf"), "<HTML><BODY>Notice</BODY></HTML>");
    Sandbox::WriteFile(Box().File("A_2500005.pdf"), whole);
    std::string cut = PdfBody("A", "2500006", kStandinPdfSize);
    cut.resize(cut.size() - 100);
    Sandbox::WriteFile(Box().File("A_2500006.pdf"), cut);

    const CliResult result =
        RunCli(JobSetup({"--no-clobber", "2500003", "2500004", "2500005", "2500006"}));

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"2500003 Success", "2500004 Success", "2500006 Success"}));
    EXPECT_EQ(result.err, "2500005 Already saved.\nDownloading finished.\n");
    for (const char* number : {"2500003", "2500004", "2500006"}) {
        EXPECT_EQ(Sandbox::ReadFile(Box().File(std::string("A_") + number + ".pdf")),
                  PdfBody("A", number, kStandinPdfSize))
            << number;
    }
    EXPECT_EQ(Sandbox::ReadFile(Box().File("A_2500005.pdf")), whole);
    EXPECT_EQ(Requests(SearchOf("2500005")), 0u);
    EXPECT_EQ(Requests(kEntryRequest), 1u);
}

// Three jobs' lines: a number that failed and later succeeded is not run
// again, one that failed last with leading blanks is, with its blanks; a
// number also given on the command line runs once.
TEST_F(LongListTest, RetryFailedTakesTheNumbersWhoseLastLineFailed) {
    const std::string path = Box().File("dl.log");
    const std::string earlier = Stamped("2600001 Failed") + Stamped("  2600002 Failed") +
                                Stamped("2600004 Success") + Stamped("2600003 Cancelled") +
                                Stamped("2600001 Success") + Stamped("  2600002 Failed") +
                                "written by hand\r\n";
    Sandbox::WriteFile(path, earlier);

    const CliResult result = RunCli(JobSetup({"--retry-failed", path, "2600005", "2600003"}));

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"2600005 Success", "2600003 Success", "  2600002 Success"}));
    EXPECT_EQ(result.err, "quillmere-cli: option '--retry-failed': " + path +
                              " line 7 is not a result line; ignored\nDownloading finished.\n");
    EXPECT_EQ(DlLog(), earlier + WithCrLf(result.out));
    EXPECT_EQ(Requests(SearchOf("2600001")), 0u);
    EXPECT_EQ(Requests(SearchOf("2600004")), 0u);
    EXPECT_EQ(Requests(SearchOf("2600003")), 1u);
    EXPECT_EQ(Box().ListFiles(),
              (Texts{"A_  2600002.pdf", "A_2600003.pdf", "A_2600005.pdf", "dl.log"}));

    // Every number's last line is a success now: nothing is left to run.
    Standin().ClearRequests();
    const CliResult nothingLeft = RunCli(JobSetup({"--retry-failed", path}));
    EXPECT_EQ(nothingLeft.exitStatus, 0) << nothingLeft.err;
    EXPECT_EQ(nothingLeft.out, "");
    EXPECT_EQ(nothingLeft.err, "quillmere-cli: option '--retry-failed': " + path +
                                   " line 7 is not a result line; ignored\n");
    EXPECT_EQ(Standin().Requests().size(), 0u);
}

// The stand-in drops the PDF's connection twice, then sends it whole: one
// line, " Success", stamped when the first try began; the wait doubles.
TEST_F(LongListTest, ANumberThatFailsTwiceSucceedsOnItsThirdTry) {
    const std::string number = "X-FLAKY-2-third-try";
    const auto before = std::chrono::system_clock::now();
    const auto started = std::chrono::steady_clock::now();

    const CliResult result = RunCli(JobSetup({"--tries", "3", "--retry-wait", "0.6", number}));

    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string failure = number + " Failed to download, please try again.\n";
    EXPECT_EQ(result.err, failure + number + " Try 2 of 3.\n" + failure + number +
                              " Try 3 of 3.\nDownloading finished.\n");
    EXPECT_EQ(LinesWithoutStamps(DlLog()), Texts{number + " Success"});
    EXPECT_EQ(Sandbox::ReadFile(Box().File("A_" + number + ".pdf")),
              PdfBody("A", number, kStandinPdfSize));
    EXPECT_EQ(Requests(kPdfRequest), 3u);
    EXPECT_EQ(Requests(kEntryRequest), 1u);
    // Waits of 0.6 s and 1.2 s: the third try began at least 1.8 s after the
    // start, in a later second than any moment of the first try.
    EXPECT_GE(elapsed, 1800ms);
    const std::vector<std::string> stamps = StampsOf(DlLog());
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_GE(stamps[0], FormatResultTime(std::chrono::system_clock::to_time_t(before)));
    EXPECT_LE(stamps[0], FormatResultTime(std::chrono::system_clock::to_time_t(before + 600ms)));
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_" + number + ".pdf", "dl.log"}));
}

struct TriesCase {
    const char* number;
    const char* tries;
    const char* request; // counted in the stand-in's log
    std::size_t requests;
    std::string err;
};

// Only a failure on the network or the service's error page is tried again; a
// number the service does not have, one without a PDF or without the values
// of its result page is not.
TEST_F(LongListTest, OnlyNetworkAndServiceFailuresAreTriedAgain) {
    const TriesCase rows[] = {
        {"X-MISSING", "3", "N2001=X-MISSING&", 1,
         "X-MISSING Failed to download, the patent doesn't exist.\n"},
        {"X-NO-PI", "3", "N2001=X-NO-PI&", 1, "No PDF for X-NO-PI\n"},
        {"X-NO-DL", "3", "N2001=X-NO-DL&", 1, "X-NO-DL Failed to download, please try again.\n"},
        {"X-SEARCH-ERROR", "2", "N2001=X-SEARCH-ERROR&", 2,
         " Server Error, please try later.\nX-SEARCH-ERROR Try 2 of 2.\n"
         " Server Error, please try later.\n"},
        {"X-PDF-RESET", "2", kPdfRequest, 2,
         "X-PDF-RESET Failed to download, please try again.\nX-PDF-RESET Try 2 of 2.\n"
         "X-PDF-RESET Failed to download, please try again.\n"},
    };
    for (const TriesCase& row : rows) {
        Sandbox box;
        Standin().ClearRequests();
        const CliResult result = RunCli(Setup({"-s", box.Path(), "-p", Proxy(), "--tries",
                                               row.tries, "--retry-wait", "0", row.number}));
        EXPECT_EQ(result.exitStatus, 1) << row.number;
        EXPECT_EQ(result.err, row.err + "Downloading finished.\n") << row.number;
        EXPECT_EQ(CountRequests(Standin(), row.request), row.requests) << row.number;
        EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(box.File("dl.log"))),
                  Texts{std::string(row.number) + " Failed"});
        EXPECT_EQ(box.ListFiles(), Texts{"dl.log"}) << row.number;
    }
}

struct WaitCase {
    const char* name;
    Texts args;
    const char* awaited; // the request after which the program waits
    int signal;
    int exitStatus;
    Texts lines;
    std::string err;
    Texts files;
};

// A cancel ends a wait at once, before another try or the next number, and
// the job ends as cancelled.
TEST_F(LongListTest, ACancelEndsAWaitAtOnce) {
    const WaitCase rows[] = {
        {"before another try",
         {"--tries", "3", "--retry-wait", "30", "X-FLAKY-9-cancelled"},
         kPdfRequest,
         SIGINT,
         130,
         {"X-FLAKY-9-cancelled Cancelled"},
         "X-FLAKY-9-cancelled Failed to download, please try again.\nDownloading cancelled.\n",
         {"dl.log"}},
        {"between numbers",
         {"--wait", "30", "2500001", "2500002"},
         kPdfRequest,
         SIGTERM,
         143,
         {"2500001 Success", "2500002 Cancelled"},
         "Downloading cancelled.\n",
         {"A_2500001.pdf", "dl.log"}},
    };
    for (const WaitCase& row : rows) {
        Sandbox box;
        Standin().ClearRequests();
        CliSetup setup = Setup({"-s", box.Path(), "-p", Proxy()});
        setup.args.insert(setup.args.end(), row.args.begin(), row.args.end());
        CliProcess process(setup);
        ASSERT_TRUE(WaitForRequest(Standin(), row.awaited)) << row.name;
        // The transfer fails or ends within milliseconds; the wait is long.
        std::this_thread::sleep_for(500ms);
        const auto signalled = std::chrono::steady_clock::now();
        process.Signal(row.signal);

        const CliResult result = process.Wait();

        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 10s) << row.name;
        EXPECT_EQ(result.exitStatus, row.exitStatus) << row.name;
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines) << row.name;
        EXPECT_EQ(result.err, row.err) << row.name;
        EXPECT_EQ(Sandbox::ReadFile(box.File("dl.log")), WithCrLf(result.out)) << row.name;
        EXPECT_EQ(box.ListFiles(), row.files) << row.name;
        EXPECT_EQ(CountRequests(Standin(), kPdfRequest), 1u) << row.name;
        EXPECT_EQ(CountRequests(Standin(), SearchOf("2500002")), 0u) << row.name;
    }
}

// 65 numbers: jobs of 30, 30 and 5, each with its entry request first and its
// own closing message; every number's line, in order.
TEST_F(LongListTest, ABatchRunsConsecutiveJobsOfThirty) {
    Texts numbers;
    for (int i = 1; i <= 65; ++i) {
        numbers.push_back(std::to_string(2700000 + i));
    }
    CliSetup setup = JobSetup({"--batch"});
    setup.args.insert(setup.args.end(), numbers.begin(), numbers.end());

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "Downloading finished.\nDownloading finished.\nDownloading finished.\n");
    Texts expected;
    for (const std::string& number : numbers) {
        expected.push_back(number + " Success");
    }
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), expected);
    EXPECT_EQ(LinesWithoutStamps(DlLog()), expected);
    // The searches between one entry request and the next.
    std::vector<std::size_t> jobs;
    for (const RequestRecord& request : Standin().Requests()) {
        if (request.target.find(kEntryRequest) != std::string::npos) {
            jobs.push_back(0);
        } else if (request.target.find("tjsogodbk.ipdl") != std::string::npos) {
            ASSERT_FALSE(jobs.empty()) << "a search before any entry request";
            ++jobs.back();
        }
    }
    EXPECT_EQ(jobs, (std::vector<std::size_t>{30, 30, 5}));
    EXPECT_EQ(Box().ListFiles().size(), 66u);
}

// On a terminal the status line shows the bytes of the arriving PDF, its size
// and the rate, growing as it comes.
TEST_F(LongListTest, OnATerminalTheBytesOfASlowPdfAreShown) {
    CliSetup setup = JobSetup({"X-PDF-SLOW"});
    setup.errorOnTerminal = true;

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::regex status(
        "Downloading X-PDF-SLOW No\\. 1\\.\\.\\.\\.\\.\\.  ([0-9.]+ KiB) of 256 KiB(, [0-9.]+ "
        "KiB/s)?");
    std::set<std::string> received;
    bool rate = false;
    for (auto it = std::sregex_iterator(result.err.begin(), result.err.end(), status);
         it != std::sregex_iterator(); ++it) {
        received.insert((*it)[1]);
        rate = rate || (*it)[2].matched;
    }
    EXPECT_GE(received.size(), 4u) << result.err;
    EXPECT_EQ(received.count("256 KiB"), 1u) << "the last piece is shown";
    EXPECT_TRUE(rate) << result.err;
    EXPECT_NE(result.err.find("] 100%"), std::string::npos);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{"X-PDF-SLOW Success"});
}

// Quiet: no status line, no result lines, no notes and no normal closing
// message; the failure is still told.
TEST_F(LongListTest, AQuietRunTellsOnlyFailures) {
    Sandbox::WriteFile(Box().File("A_2500002.pdf"), PdfBody("A", "2500002", kStandinPdfSize));
    CliSetup setup = JobSetup({"-q", "-n", "2500001", "2500002", "X-MISSING"});
    setup.errorOnTerminal = true;

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "X-MISSING Failed to download, the patent doesn't exist.\r\n");
    EXPECT_EQ(LinesWithoutStamps(DlLog()), (Texts{"2500001 Success", "X-MISSING Failed"}));
}

// A dl.log that cannot be written: the user is told, and the exit status says
// that the record is missing, over a failed number.
TEST_F(LongListTest, ADlLogThatCannotBeWrittenExitsFour) {
    ASSERT_EQ(::mkdir(Box().File("dl.log").c_str(), 0755), 0);

    const CliResult result = RunCli(JobSetup({"2500001", "X-MISSING"}));

    EXPECT_EQ(result.exitStatus, 4);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), (Texts{"2500001 Success", "X-MISSING Failed"}));
    EXPECT_EQ(result.err, "X-MISSING Failed to download, the patent doesn't exist.\n"
                          "Downloading finished.\n"
                          "Failed to write the result log " +
                              Box().File("dl.log") + ".\n");
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "dl.log/"}));
}

// Each wrong value is told in one line naming its option, before any request.
TEST_F(LongListTest, WrongValuesAreRefusedBeforeAnyRequest) {
    Sandbox::WriteFile(Box().File("notes.txt"), "2500001 Failed\nto be tried again\n");
    const std::string missing = Box().File("missing.log");
    const std::pair<Texts, std::string> rows[] = {
        {{"--tries", "0"}, "option '--tries' takes a whole number of 1 or more, not '0'"},
        {{"--tries=-3"}, "option '--tries' takes a whole number of 1 or more, not '-3'"},
        {{"--retry-wait", "-1"},
         "option '--retry-wait' takes a number of seconds of 0 or more, not '-1'"},
        {{"--wait", "later"},
         "option '--wait' takes a number of seconds of 0 or more, not 'later'"},
        {{"--retry-failed", missing},
         "option '--retry-failed': cannot read " + missing + ": No such file or directory"},
        {{"--retry-failed", Box().Path()},
         "option '--retry-failed': cannot read " + Box().Path() + ": Is a directory"},
        {{"--retry-failed", Box().File("notes.txt")},
         "option '--retry-failed': " + Box().File("notes.txt") + " is not a dl.log"},
        {{"--retry-failed", "/dev/zero"}, "option '--retry-failed': /dev/zero is not a dl.log"},
    };
    for (const auto& [args, message] : rows) {
        CliSetup setup = JobSetup({"2500001"});
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        const CliResult result = RunCli(setup);
        EXPECT_EQ(result.exitStatus, 2) << args.front();
        EXPECT_EQ(result.err, "quillmere-cli: " + message + "\n");
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(Standin().Requests().size(), 0u);
    EXPECT_EQ(Box().ListFiles(), Texts{"notes.txt"});
}

// A numbers file is read with a bound: an endless stream of zero bytes, or a
// program file, is refused as no text instead of filling memory.
TEST_F(LongListTest, ANumbersFileThatIsNotTextIsRefused) {
    std::string program = "\x7f"
                          "ELF\x02\x01\x01";
    program += std::string(9, '\0') + "2500001\n";
    Sandbox::WriteFile(Box().File("program"), program);
    for (const std::string& file : {std::string("/dev/zero"), Box().File("program")}) {
        const CliResult result = RunCli(JobSetup({"-f", file}));
        EXPECT_EQ(result.exitStatus, 2) << file;
        EXPECT_EQ(result.err, "Failed to read numbers from " + file + ": not a text file\n");
    }
    EXPECT_EQ(Standin().Requests().size(), 0u);
    EXPECT_EQ(Box().ListFiles(), Texts{"program"});
}

} // namespace
