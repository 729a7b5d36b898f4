// Streams through the real quillmere-cli: an endless list of numbers on
// standard input, a standard output that is closed or whose reader goes
// away. Each row runs within a time bound, and the endless ones in memory
// that does not grow with the input.
#include "cli/cli_fixture.h"
#include "files/unique_fd.h"
#include "support/job_lines.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Loose enough for a loaded machine; the faults take forever, or seconds of
// reading before the first request.
constexpr auto kFirstRequestWithin = 5s;
constexpr auto kEndsWithin = 10s;
// How long an endless row runs before it is stopped: without reading as it
// goes the program would have read some hundred MiB by then.
constexpr auto kEndlessFor = 2s;
constexpr long kMaxResidentKib = 50 * 1024;
// What the peak may grow by while an endless row runs.
constexpr long kMaxGrowthKib = 8 * 1024;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr char kEntryRequest[] = "tjsogodb.ipdl?N0000=101";
constexpr char kPdfRequest[] = "tjcontentdb.ipdl?N0000=502";

enum class Input { Arguments, EndlessYes };
enum class Output { Pipe, Closed, HeadOne };

struct StreamRow {
    const char* name;
    Texts args; // after -s and -p
    Input input;
    Output output;
    bool saved;        // A_2000-1.pdf is in the folder already, whole
    std::size_t lines; // at least this many lines in dl.log (exactly, for a row that ends)
    bool requests;     // any request at all
    int exitStatus;
    std::string errEnd; // standard error ends with this
};

void PrintTo(const StreamRow& row, std::ostream* out) {
    *out << row.name;
}

// The peak resident memory of process pid so far, in KiB; -1 when unknown.
long PeakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Starts program with its standard input and output on these descriptors.
pid_t Spawn(const std::vector<std::string>& args, int in, int out) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

void Reap(pid_t child) {
    if (child > 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
}

class StreamTest : public CliTest, public ::testing::WithParamInterface<StreamRow> {};

TEST_P(StreamTest, RunsAsTheStreamGoes) {
    const StreamRow& row = GetParam();
    if (row.saved) {
        Sandbox::WriteFile(Box().File("A_2000-1.pdf"), PdfBody("A", "2000-1", 8192));
    }
    Sandbox elsewhere; // head's output
    int feed[2] = {-1, -1};
    int toHead[2] = {-1, -1};
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(toHead, O_CLOEXEC), 0);
    const UniqueFd headOut(
        ::open(elsewhere.File("head.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    pid_t yes = -1;
    pid_t head = -1;
    if (row.input == Input::EndlessYes) {
        const UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        yes = Spawn({"/usr/bin/yes", "2000-1"}, null.Get(), feed[1]);
    }
    if (row.output == Output::HeadOne) {
        head = Spawn({"/usr/bin/head", "-n", "1"}, toHead[0], headOut.Get());
    }
    ::close(feed[1]);
    ::close(toHead[0]);

    CliSetup setup = JobSetup(row.args);
    const int in = feed[0];
    const int out = toHead[1];
    const Input input = row.input;
    const Output output = row.output;
    setup.inChild = [in, out, input, output] {
        if (input == Input::EndlessYes) {
            ::dup2(in, STDIN_FILENO);
        }
        if (output == Output::Closed) {
            ::close(STDOUT_FILENO);
        } else if (output == Output::HeadOne) {
            ::dup2(out, STDOUT_FILENO);
        }
    };
    const auto started = Clock::now();
    CliProcess process(setup);
    ::close(feed[0]);
    ::close(toHead[1]);

    auto stopped = started;
    if (row.input == Input::EndlessYes && row.exitStatus >= 128) {
        if (row.requests) {
            ASSERT_TRUE(WaitForRequest(Standin(), kEntryRequest));
            EXPECT_LT(Clock::now() - started, kFirstRequestWithin) << "the first request";
        } else {
            std::this_thread::sleep_for(500ms); // past its start
        }
        const long before = PeakResidentKib(process.Pid());
        std::this_thread::sleep_for(kEndlessFor);
        const long after = PeakResidentKib(process.Pid());
        ASSERT_GT(after, 0);
        // A sanitizer holds what is freed for a while (AddressSanitizer's
        // quarantine is 256 MiB), so memory is measured without one.
        if (!kSanitized) {
            EXPECT_LT(after - before, kMaxGrowthKib) << "peak " << before << " KiB, then " << after;
            EXPECT_LT(after, kMaxResidentKib) << "KiB at its peak";
        }
        stopped = Clock::now();
        process.Signal(SIGINT);
    }
    const CliResult result = process.Wait();
    EXPECT_LT(Clock::now() - stopped, kEndsWithin);
    Reap(yes);
    if (head > 0) {
        int status = 0;
        ::waitpid(head, &status, 0);
    }

    EXPECT_EQ(result.exitStatus, row.exitStatus);
    // A stop that falls between two jobs of a batch finds no job to cancel:
    // the last job said it finished, and no further one starts.
    const bool betweenJobs = row.input == Input::EndlessYes && row.requests &&
                             row.exitStatus >= 128 &&
                             result.err.ends_with("Downloading finished.\n");
    EXPECT_TRUE(result.err.ends_with(row.errEnd) || betweenJobs) << result.err;
    EXPECT_EQ(Standin().Requests().empty(), !row.requests);
    const bool logged = ::access(Box().File("dl.log").c_str(), F_OK) == 0;
    EXPECT_EQ(logged, row.requests) << "dl.log only after a job";
    const std::string log = logged ? DlLog() : "";
    const Texts lines = LinesWithoutStamps(log);
    if (row.exitStatus >= 128) {
        EXPECT_GE(lines.size(), row.lines);
    } else {
        EXPECT_EQ(lines.size(), row.lines) << log;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        EXPECT_TRUE(lines[i].ends_with(" Success") || (last && lines[i].ends_with(" Cancelled")))
            << lines[i];
    }
    if (row.output == Output::Pipe) {
        EXPECT_EQ(WithCrLf(result.out), log) << "every line on standard output too";
    }
    if (row.output == Output::HeadOne) {
        EXPECT_EQ(Sandbox::ReadFile(elsewhere.File("head.txt")),
                  log.substr(0, log.find("\r\n")) + "\n")
            << "head's one line";
    }
    for (const std::string& name : Box().ListFiles()) {
        EXPECT_TRUE(name == "A_2000-1.pdf" || name == "A_2500001.pdf" ||
                    name == "A_X-PDF-SLOW.pdf" || name == "A_2500002.pdf" || name == "dl.log")
            << "left behind: " << name;
    }
}

const StreamRow kStreamRows[] = {
    {"EndlessBatch",
     {"--batch", "-f", "-"},
     Input::EndlessYes,
     Output::Pipe,
     false,
     1,
     true,
     130,
     "Downloading cancelled.\n"},
    {"EndlessBatchAllSaved",
     {"--batch", "-q", "-n", "-f", "-"},
     Input::EndlessYes,
     Output::Pipe,
     true,
     0,
     false,
     130,
     ""},
    {"EndlessWithoutBatch",
     {"-f", "-"},
     Input::EndlessYes,
     Output::Pipe,
     false,
     0,
     false,
     2,
     "Max tasks is 30!\n"},
    {"ClosedOutput",
     {"2500001", "2500002"},
     Input::Arguments,
     Output::Closed,
     false,
     2,
     true,
     6,
     "Downloading finished.\nquillmere-cli: write error: Bad file descriptor\n"},
    // The reader is gone before the second line comes, which waits for the slow PDF.
    {"ReadByHeadOne",
     {"2500001", "X-PDF-SLOW", "2500002"},
     Input::Arguments,
     Output::HeadOne,
     false,
     3,
     true,
     6,
     "Downloading finished.\nquillmere-cli: write error: Broken pipe\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, StreamTest, ::testing::ValuesIn(kStreamRows),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
