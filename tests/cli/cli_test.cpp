#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "settings.h"
#include "support/closed_port.h"
#include "support/file_size_limit.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "support/path_checks.h"
#include "support/program_faults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The exit status of a child that could not set up its seccomp filter.
constexpr int kNoSeccomp = 125;

struct Refusal {
    const char* name;
    Texts args; // "BOX" stands for the sandbox
    std::string message;
};

// Numbers(3) gives 2500001, 2500002 and 2500003: distinct, so that the count alone decides a case.
Texts Numbers(int count) {
    Texts numbers;
    for (int i = 1; i <= count; ++i) {
        numbers.push_back(std::to_string(2500000 + i));
    }
    return numbers;
}

// The first list is taken by value and extended, so the caller's own list stays as it was.
Texts Join(Texts first, const Texts& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each refusal, in the order the checks are made: an earlier check wins over
// a later one that would fail as well.
TEST_F(CliTest, RefusesInputInTheDownloadCommandsOrderAndRequestsNothing) {
    // This folder exists and its "-missing" neighbour does not. The pair shows that existence is
    // checked before the rule about English paths.
    const std::string japanese = Box().File("\xe7\x89\xb9\xe8\xa8\xb1");
    ASSERT_EQ(::mkdir(japanese.c_str(), 0755), 0);
    Sandbox::WriteFile(Box().File("a-file"), "");
    const std::string missing = Box().File("missing");
    // Most rows carry a second fault that a later check would report. "31 numbers" also has a
    // missing folder and the bad proxy ":", yet the count is what gets reported. The order that
    // follows is count, no numbers, empty folder, missing folder, non-English path, proxy. The row
    // with 30 numbers and three blanks passes the count, since blank arguments are not counted,
    // and so fails at the folder.
    const Refusal refusals[] = {
        {"31 numbers", Join({"-s", missing, "-p", ":"}, Numbers(31)), "Max tasks is 30!"},
        {"31 in one argument",
         {"-s", missing,
          "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n"
          "16\n17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30\n31"},
         "Max tasks is 30!"},
        {"30 numbers and blanks", Join({"-s", missing, "", "  ", "\t"}, Numbers(30)),
         "quillmere-cli: " + missing + ": The path doesn't exist."},
        {"blank numbers only",
         {"-s", missing, "-p", ":", "", "   ", " \t "},
         "Please input patents."},
        {"no numbers", {"-s", ""}, "Please input patents."},
        {"empty save folder",
         {"-s", "", "-p", ":", "1"},
         "Please choose a path to keep documents."},
        {"missing folder",
         {"-s", missing, "-p", ":", "1"},
         "quillmere-cli: " + missing + ": The path doesn't exist."},
        {"a file",
         {"-s", Box().File("a-file"), "1"},
         "quillmere-cli: " + Box().File("a-file") + ": The path doesn't exist."},
        {"missing non-ASCII folder",
         {"-s", japanese + "-missing", "1"},
         "quillmere-cli: " + japanese + "-missing: The path doesn't exist."},
        {"non-ASCII folder",
         {"-s", japanese, "-p", ":", "1"},
         "quillmere-cli: " + japanese + ": Please make sure the path is in English!"},
        {"proxy without port",
         {"-s", Box().Path(), "-p", "127.0.0.1:", "1"},
         "Please input server IP and server port."},
        {"proxy without server",
         {"-s", Box().Path(), "-p", ":8080", "1"},
         "Please input server IP and server port."},
        {"proxy without colon",
         {"-s", Box().Path(), "-p", "127.0.0.1", "1"},
         "Please input server IP and server port."},
    };
    // Listed after the set-up above, so the comparison at the end shows just what the runs
    // themselves added.
    const Texts before = Box().ListFiles();
    for (const Refusal& refusal : refusals) {
        // Setup is used instead of JobSetup because the rows bring their own folder and proxy.
        const CliResult result = RunCli(Setup(refusal.args));
        EXPECT_EQ(result.exitStatus, 2) << refusal.name;
        EXPECT_EQ(result.err, refusal.message + "\n") << refusal.name;
        EXPECT_EQ(result.out, "") << refusal.name;
    }
    EXPECT_EQ(Standin().Requests().size(), 0u);
    EXPECT_EQ(Box().ListFiles(), before) << "no dl.log, no temporary folder";
}

TEST_F(CliTest, AWrongCommandLineIsRefusedWithAHint) {
    // In turn: an unknown long and short option, an index past the last kind (15), an unknown
    // kind, a value given to a plain switch, and an option that lacks its value.
    const Texts wrongs[] = {{"--bogus", "1"},       {"-x", "1"},
                            {"-t", "16", "1"},      {"-t", "Q", "1"},
                            {"--verbose=yes", "1"}, {"1", "-s"}};
    for (const Texts& args : wrongs) {
        const CliResult result = RunCli(Setup(args));
        EXPECT_EQ(result.exitStatus, 2) << args.front();
        // rfind with position 0 can match at the start alone, so a result of 0 means that the text
        // begins with the prefix.
        EXPECT_EQ(result.err.rfind("quillmere-cli: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("Try 'quillmere-cli --help'"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(Standin().Requests().size(), 0u);
}

TEST_F(CliTest, HelpVersionAndKindListGoToStandardOutput) {
    const CliResult help = RunCli(Setup({"--help"}));
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("Usage: quillmere-cli [OPTION]... [NUMBER]...\n", 0), 0u);
    EXPECT_EQ(help.err, "");

    const CliResult version = RunCli(Setup({"--version"}));
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("quillmere-cli (Quillmere) ") + ProductVersion + "\n");

    const CliResult kinds = RunCli(Setup({"--list-types"}));
    EXPECT_EQ(kinds.exitStatus, 0);
    EXPECT_EQ(kinds.err, "");
    Texts lines;
    // Splits at the line ends. Text after the last "\n" is not collected, so the count of 16 also
    // requires the final line to be terminated.
    for (std::size_t start = 0, end; (end = kinds.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(kinds.out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 16u);
    // The first column is the index that -t takes, padded to two places; it has to agree with the
    // line's position in the list.
    EXPECT_EQ(lines[0], " 0  A   Published patent application");
    EXPECT_EQ(lines[5], " 5  N1  Journal of technical disclosure");
    EXPECT_EQ(lines[15], "15  I   Corrected utility model specification");
    EXPECT_EQ(Standin().Requests().size(), 0u);
}

TEST_F(CliTest, EveryNumberSavedExitsZero) {
    // The third number has two leading blanks. They are part of the number and must come back in
    // the result line and in the file name.
    const CliResult result = RunCli(JobSetup({"H09-123456", "2000-123456", "  2500001"}));

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"H09-123456 Success", "2000-123456 Success", "  2500001 Success"}));
    // Standard error is no terminal here: no status line, only the closing message.
    EXPECT_EQ(result.err, "Downloading finished.\n");
    // Comparing the raw output, stamps included, shows that the log and standard output carry the
    // same lines and differ just in their line ends.
    EXPECT_EQ(DlLog(), WithCrLf(result.out));
    EXPECT_EQ(Box().ListFiles(),
              (Texts{"A_  2500001.pdf", "A_2000-123456.pdf", "A_H09-123456.pdf", "dl.log"}));
}

TEST_F(CliTest, AFailedNumberIsReportedOnStandardErrorAndExitsOne) {
    // The failing number stands in the middle, so the success after it proves that one failure
    // does not end the job.
    const CliResult result = RunCli(JobSetup({"H09-123456", "X-MISSING", "2500001"}));

    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"H09-123456 Success", "X-MISSING Failed", "2500001 Success"}));
    EXPECT_EQ(result.err,
              "X-MISSING Failed to download, the patent doesn't exist.\nDownloading finished.\n");
    EXPECT_EQ(DlLog(), WithCrLf(result.out));
}

// What the pages wrote for an address goes back as written: the '+' and the
// escape of MID in the viewer request, the '+' of the content link.
TEST_F(CliTest, ValuesFromThePagesGoOutAsWritten) {
    const CliResult result = RunCli(JobSetup({"X-PLUS"}));

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(DlLog()), Texts{"X-PLUS Success"});
    EXPECT_EQ(CountRequests(Standin(), "tjswh.ipdl?"), 1u);
    EXPECT_EQ(CountRequests(Standin(), "1+2%41&N0002="), 1u);
    EXPECT_EQ(CountRequests(Standin(), "tjcontentdb.ipdl?"), 1u);
    EXPECT_EQ(CountRequests(Standin(), "&N0202=1+2"), 1u);
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_X-PLUS.pdf", "dl.log"}));
}

// Through the proxy of --proxy the message on standard error names it; the
// system's proxy is not named.
TEST_F(CliTest, ASessionThatCannotOpenExitsThree) {
    const LoopbackPort closed = ClosedPort();
    ASSERT_NE(closed.number, 0) << closed.why;
    const std::string port = std::to_string(closed.number);
    CliSetup given = Setup({"-s", Box().Path(), "-p", "127.0.0.1:" + port, "1", "2"});
    CliSetup system = Setup({"-s", Box().Path(), "1", "2"});
    system.httpProxy = "http://127.0.0.1:" + port;
    const std::pair<CliSetup, std::string> cases[] = {
        {given, "quillmere-cli: proxy 127.0.0.1:" + port +
                    ": Failed to connect, please check the network.\n"},
        {system, " Failed to connect, please check the network.\n"},
    };
    // Both runs share one sandbox, so the second one finds the dl.log of the first and must leave
    // it empty too.
    for (const auto& [setup, message] : cases) {
        const CliResult result = RunCli(setup);

        EXPECT_EQ(result.exitStatus, 3);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, message);
        // The log is created before the session opens, but neither number was tried, so neither
        // gets a line, and the status is 3 instead of the 1 for failed numbers.
        EXPECT_EQ(Box().ListFiles(), Texts{"dl.log"});
        EXPECT_EQ(DlLog(), "");
    }
}

// Without --save-to the job saves into the current directory, and without
// --proxy it goes the system's way, here the stand-in as http_proxy.
TEST_F(CliTest, DefaultsAreTheCurrentDirectoryAndTheSystemsProxy) {
    // The kind becomes the start of the file name: U_ here, against the A_ of the runs without -t.
    CliSetup setup = Setup({"-t", "U", "2500001"});
    setup.workingFolder = Box().Path();

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(Box().ListFiles(), (Texts{"U_2500001.pdf", "dl.log"}));
}

TEST_F(CliTest, NumbersComeFromTheArgumentsThenTheFile) {
    // Of the five lines two are blank and drop out. "  2" keeps its leading blanks and loses the
    // CR, "3\t " loses its trailing blanks, and "4" counts although no line end follows it.
    Sandbox::WriteFile(Box().File("numbers.txt"), "  2\r\n\r\n   \n3\t \n4");
    CliSetup setup = JobSetup({"1"});
    setup.args.insert(setup.args.end(), {"--from", Box().File("numbers.txt")});

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"1 Success", "  2 Success", "3 Success", "4 Success"}));
}

TEST_F(CliTest, NumbersFromStandardInput) {
    CliSetup setup = JobSetup({"-f", "-"});
    // A file name of "-" reads standard input. CliProcess closes the pipe after writing, which is
    // how the program learns that the list has ended.
    setup.input = "5\n\n6\n";

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), (Texts{"5 Success", "6 Success"}));
}

TEST_F(CliTest, AnUnreadableNumbersFileIsRefused) {
    // The argument "1" would make a valid job by itself; the unreadable file still refuses the
    // whole command before a request is sent.
    CliSetup setup = JobSetup({"1", "-f", Box().File("none.txt")});

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "Failed to read numbers from " + Box().File("none.txt") +
                              ": No such file or directory\n");
    EXPECT_EQ(Standin().Requests().size(), 0u);
}

TEST_F(CliTest, TheRequestTraceGoesToStandardErrorOnlyWhenVerbose) {
    const std::string entry =
        std::string("http://") + ServiceHost + "/Tokujitu/tjsogodb.ipdl?N0000=101";

    // The quiet run comes first as the counterpart: same number, same sandbox, no address on
    // either stream.
    const CliResult quiet = RunCli(JobSetup({"2500001"}));
    EXPECT_EQ(quiet.err, "Downloading finished.\n");
    EXPECT_EQ(quiet.out.find("http://"), std::string::npos);

    CliSetup setup = JobSetup({"2500001"});
    setup.args.push_back("--verbose");
    const CliResult verbose = RunCli(setup);
    EXPECT_EQ(verbose.exitStatus, 0);
    // Position 0 requires the entry request to come before anything else on standard error.
    EXPECT_EQ(verbose.err.rfind(entry + "\n", 0), 0u) << verbose.err;
    EXPECT_NE(verbose.err.find(std::string("http://") + DocumentHost + "/Tokujitu/tjsogodbk.ipdl?"),
              std::string::npos);
    // The trace must stay out of standard output, so that a script reading the results sees the
    // same lines with --verbose as without.
    EXPECT_EQ(LinesWithoutStamps(verbose.out, "\n"), Texts{"2500001 Success"});
}

// On a terminal the status line and a progress bar are drawn in place on
// standard error, and wiped before anything else is written there.
TEST_F(CliTest, OnATerminalTheStatusLineAndBarAreDrawnInPlace) {
    CliSetup setup = JobSetup({"2500001"});
    setup.errorOnTerminal = true;

    const CliResult result = RunCli(setup);

    EXPECT_EQ(result.exitStatus, 0);
    // "\r" returns to the first column and "\x1b[K" erases to the end of the line, so a shorter
    // text leaves no remains of a longer one.
    EXPECT_NE(result.err.find("\r\x1b[KDownloading 2500001 Page......"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("] 100%"), std::string::npos);
    // The program ends the line with "\n"; the pseudo-terminal turns it into "\r\n", which is why
    // this differs from the tests that read a pipe.
    EXPECT_NE(result.err.find("\r\x1b[KDownloading finished.\r\n"), std::string::npos)
        << "the closing message starts on a wiped line";
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{"2500001 Success"});
}

// Every signal whose default would end the program cancels the job while the
// slow PDF arrives, sent by kill or sigqueue: the number finished before keeps
// its line, the slow one is logged as cancelled, the later ones not at all, no
// partial file stays, and the exit status is 128 + the signal's number. So do
// the signals that also report a fault of the program (SIGABRT, SIGBUS,
// SIGSYS, SIGTRAP), sent by another program. SIGPIPE is ignored: the job goes
// on to its end.
struct SignalRow {
    int signal;
    int exitStatus;
    Texts lines;         // of dl.log and standard output, without their stamps
    bool queued = false; // sent by sigqueue (SI_QUEUE) rather than kill (SI_USER)
};

TEST_F(CliTest, ASignalCancelsTheJob) {
    const Texts cancelled{"2500001 Success", "X-PDF-SLOW Cancelled"};
    const SignalRow rows[] = {
        {SIGINT, 130, cancelled},
        {SIGTERM, 143, cancelled},
        {SIGHUP, 129, cancelled},
        {SIGQUIT, 131, cancelled},
        {SIGUSR1, 138, cancelled},
        {SIGUSR2, 140, cancelled},
        {SIGALRM, 142, cancelled},
        {SIGVTALRM, 154, cancelled},
        {SIGPROF, 155, cancelled},
        {SIGXCPU, 152, cancelled},
        {SIGXFSZ, 153, cancelled},
        {SIGIO, 157, cancelled},
        {SIGPWR, 158, cancelled},
        {SIGRTMIN, 128 + SIGRTMIN, cancelled},
        {SIGRTMAX, 128 + SIGRTMAX, cancelled},
        {SIGABRT, 134, cancelled},
        {SIGBUS, 135, cancelled},
        {SIGSYS, 159, cancelled},
        {SIGTRAP, 133, cancelled},
        {SIGABRT, 134, cancelled, true},
        {SIGBUS, 135, cancelled, true},
        {SIGTERM, 143, cancelled, true},
        {SIGPIPE, 0, {"2500001 Success", "X-PDF-SLOW Success", "2 Success"}},
    };
    for (const SignalRow& row : rows) {
        Sandbox box;
        Standin().ClearRequests();
        CliSetup setup = Setup({"-s", box.Path(), "-p", Proxy(), "2500001", "X-PDF-SLOW", "2"});
        CliProcess process(setup);
        ASSERT_TRUE(WaitForRequest(Standin(), "tjcontentdb.ipdl?N0000=502&N0001=" +
                                                  HexToken("A\nX-PDF-SLOW")));
        if (row.queued) {
            ASSERT_EQ(::sigqueue(process.Pid(), row.signal, sigval{}), 0);
        } else {
            process.Signal(row.signal);
        }

        const CliResult result = process.Wait();

        const bool stopped = row.exitStatus != 0;
        EXPECT_EQ(result.exitStatus, row.exitStatus) << "signal " << row.signal;
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines) << "signal " << row.signal;
        EXPECT_EQ(result.err, stopped ? "Downloading cancelled.\n" : "Downloading finished.\n")
            << "signal " << row.signal;
        EXPECT_EQ(box.ListFiles(),
                  stopped ? (Texts{"A_2500001.pdf", "dl.log"})
                          : (Texts{"A_2.pdf", "A_2500001.pdf", "A_X-PDF-SLOW.pdf", "dl.log"}))
            << "signal " << row.signal << ": no part file, no temporary folder";
        EXPECT_EQ(Sandbox::ReadFile(box.File("dl.log")), WithCrLf(result.out));
        if (stopped) {
            for (const RequestRecord& request : Standin().Requests()) {
                EXPECT_EQ(request.target.find("N2001=2&"), std::string::npos) << request.target;
            }
        }
    }
}

// A fault that the kernel raises in the program itself still ends it at once,
// killed by its signal: here a system call of the main thread (the lock on
// the job's temporary folder, before the worker starts) refused with SIGSYS,
// as a sandbox refuses one.
TEST_F(CliTest, AFaultOfTheProgramEndsItAtOnce) {
    CliSetup setup = JobSetup({"2500001"});
    setup.inChild = [] {
        PrepareToDieOfAFault();
        static const long calls[] = {SYS_flock};
        if (!TrapSystemCalls(calls, std::size(calls))) {
            ::_exit(kNoSeccomp);
        }
    };

    const CliResult result = RunCli(setup);

    if (result.exitStatus == kNoSeccomp) {
        GTEST_SKIP() << "no seccomp filters here";
    }
    EXPECT_EQ(result.signal, SIGSYS) << "exit status " << result.exitStatus << ": " << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Standin().Requests().size(), 0u);
    EXPECT_FALSE(Exists(Box().File("dl.log")));
}

// The SIGXFSZ that the kernel sends a program writing past its file size
// limit is no request to stop: the write fails and is reported as it is, in
// the worker (the PDF) as in the main thread (dl.log), and the job goes on to
// its end.
TEST_F(CliTest, AFileSizeLimitFailsTheWritesNotTheJob) {
    constexpr std::size_t kLimit = 256 * 1024;
    // The log already fills the limit to the last byte, so appending even one character must fail,
    // while a small PDF still fits and one of 1 MiB does not.
    const std::string log(kLimit, 'x');
    Sandbox::WriteFile(Box().File("dl.log"), log);
    CliSetup setup = JobSetup({"SIZE-1M", "2500001"});
    CliResult result;
    {
        // The child inherits the limit; the test itself writes nothing larger.
        const FileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.Set());
        CliProcess process(setup);
        result = process.Wait();
    }

    // One number failed too, which alone would give 1; the status for the unwritable log outranks
    // it.
    EXPECT_EQ(result.exitStatus, 4) << result.err;
    // Standard output is a pipe, to which the file size limit does not apply, so both result lines
    // arrive although the log takes neither.
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), (Texts{"SIZE-1M Failed", "2500001 Success"}));
    EXPECT_EQ(result.err, "SIZE-1M Failed to download, please try again.\nDownloading finished.\n"
                          "Failed to write the result log " +
                              Box().File("dl.log") + ".\n");
    // The PDF that broke off at the limit must leave no partial file behind.
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "dl.log"}));
    // Unchanged content shows that no piece of a result line got into the log.
    EXPECT_EQ(Sandbox::ReadFile(Box().File("dl.log")), log);
}

// A disk that fills in the middle of a job, as far as dl.log goes: the lines
// of the numbers finished before are in dl.log, whole; each later one fails
// to go in, and the job goes on and saves its PDFs; its end tells of the
// missing lines (exit 4).
TEST_F(CliTest, ADiskThatFillsDuringAJobKeepsTheLinesBefore) {
    std::string earlier;
    while (earlier.size() < 16 * 1024) {
        earlier += "2026-12-01 09:00:00 2600001 Success\r\n";
    }
    Sandbox::WriteFile(Box().File("dl.log"), earlier);
    // Room for two lines of "<stamp>250000N Success\r\n" and half of a third;
    // the PDFs, of 8 KiB, fit.
    constexpr std::size_t kLine = 20 + 7 + 8 + 2;
    CliSetup setup = JobSetup({"2500001", "2500002", "2500003", "2500004"});
    CliResult result;
    {
        const FileSizeLimit limit(earlier.size() + 2 * kLine + kLine / 2);
        ASSERT_TRUE(limit.Set());
        CliProcess process(setup);
        result = process.Wait();
    }

    EXPECT_EQ(result.exitStatus, 4) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"),
              (Texts{"2500001 Success", "2500002 Success", "2500003 Success", "2500004 Success"}));
    EXPECT_EQ(result.err, "Downloading finished.\nFailed to write the result log " +
                              Box().File("dl.log") + ".\n");
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "A_2500002.pdf", "A_2500003.pdf",
                                        "A_2500004.pdf", "dl.log"}));
    const std::string lines = WithCrLf(result.out);
    ASSERT_EQ(lines.size(), 4 * kLine);
    EXPECT_EQ(Sandbox::ReadFile(Box().File("dl.log")), earlier + lines.substr(0, 2 * kLine));
}

} // namespace
