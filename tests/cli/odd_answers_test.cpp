// Whole jobs through the real quillmere-cli against servers that misbehave on
// a kept connection or say with their status why they cannot answer: an
// answer nobody asked for, a connection that goes silent, a busy server, a
// proxy that wants a login, a drip, a document that takes too long. Each row
// is a found number, the odd one, another found number, with an earlier PDF
// of the odd one's name in the save folder, and checks the result lines, the
// messages, the exit status, the files and the time taken.
#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "support/job_lines.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#ifndef QUILLMERE_CLI_SHORT_LIMITS_PATH
#error "QUILLMERE_CLI_SHORT_LIMITS_PATH names the program with the short limits"
#endif

namespace {

using namespace std::chrono_literals;

const std::string kFirst = "2000-123456";
const std::string kLast = "2500001";
constexpr std::uint64_t kPdfSize = 8192;
constexpr char kConnect[] = " Failed to connect, please check the network.";
constexpr char kServer[] = " Server Error, please try later.";
constexpr char kProxyLogin[] = " Failed to connect, the proxy asks for a login.";

std::string Download(const std::string& number) {
    return number + " Failed to download, please try again.";
}

struct OddAnswer {
    const char* name;
    std::string odd; // between kFirst and kLast
    Texts standinArgs = {};
    Texts options = {};
    // The program with the stall limit of a second and the silence limit of
    // a kept connection of 300 ms.
    bool shortLimits = false;
    // The sound behaviour:
    Texts outcomes = {}; // of the three numbers, in order; none: the session failed
    // Lines of standard error, in order, besides "Downloading finished.";
    // "PROXY" stands for the stand-in's address.
    Texts messages = {};
    int exitStatus = 0;
    // What the odd number's file holds when it was saved: its own document
    // unless this says whose.
    std::string savedAs = {};
    std::uint64_t oddPdfSize = kPdfSize;
    std::chrono::milliseconds atLeast{0};
    std::chrono::milliseconds within{5000};
    std::size_t requestsOfOdd = 4; // its search, result, viewer and PDF requests, as logged
};

void PrintTo(const OddAnswer& row, std::ostream* out) {
    *out << row.name;
}

const OddAnswer kRows[] = {
    // Cannot be told from the real answer on HTTP/1.1: the odd number gets the
    // unasked document. The real one comes right behind it, so the connection
    // is not used again and the next number gets its own.
    {.name = "AnswerNobodyAskedForAfterTheViewerPage",
     .odd = "X-VIEWER-UNASKED",
     .outcomes = {"Success", "Success", "Success"},
     .savedAs = "X-UNASKED"},
    // The same, the real answer held back until the next number's search has
    // gone out: a document in place of the search page is that late answer,
    // and the search goes again on a new connection.
    {.name = "AnswerNobodyAskedForAndTheRealOneLate",
     .odd = "X-VIEWER-UNASKED-LATE",
     .outcomes = {"Success", "Success", "Success"},
     .savedAs = "X-UNASKED"},
    // After six answers the connection takes requests and answers none; each
    // goes once more on a new connection after 300 ms instead of failing after
    // the stall limit.
    {.name = "KeptConnectionGoesSilent",
     .odd = "H09-123456",
     .standinArgs = {"--silent-after", "6"},
     .shortLimits = true,
     .outcomes = {"Success", "Success", "Success"},
     .requestsOfOdd = 5},
    {.name = "BusyTwiceThenAnsweredWithTries",
     .odd = "X-BUSY-2-tries",
     .options = {"--tries", "3", "--retry-wait", "0"},
     .outcomes = {"Success", "Success", "Success"},
     .messages = {kServer, "X-BUSY-2-tries Try 2 of 3.", kServer, "X-BUSY-2-tries Try 3 of 3."},
     // Retry-After: 1, longer than --retry-wait, before each further try.
     .atLeast = 2000ms,
     .requestsOfOdd = 6},
    {.name = "BusyWithoutFurtherTries",
     .odd = "X-BUSY-1-once",
     .outcomes = {"Success", "Failed", "Success"},
     .messages = {kServer},
     .exitStatus = 1,
     .requestsOfOdd = 1},
    {.name = "MissingPatentIsNotTriedAgain",
     .odd = "X-MISSING",
     .options = {"--tries", "3", "--retry-wait", "0"},
     .outcomes = {"Success", "Failed", "Success"},
     .messages = {"X-MISSING Failed to download, the patent doesn't exist."},
     .exitStatus = 1,
     .requestsOfOdd = 1},
    {.name = "ProxyWantsALogin",
     .odd = "H09-123456",
     .standinArgs = {"--proxy-login"},
     .messages = {std::string("quillmere-cli: proxy PROXY:") + kProxyLogin},
     .exitStatus = 3,
     .requestsOfOdd = 0},
    // 150 bytes a second of a promised gigabyte: under the floor of 1 KiB/s.
    {.name = "DripAboveTheOldFloor",
     .odd = "X-PDF-DRIP-150",
     .shortLimits = true,
     .outcomes = {"Success", "Failed", "Success"},
     .messages = {Download("X-PDF-DRIP-150")},
     .exitStatus = 1},
    // 256 KiB in about 1.6 s.
    {.name = "DocumentOverTheDeadline",
     .odd = "X-PDF-SLOW",
     .options = {"--max-time", "0.5"},
     .outcomes = {"Success", "Failed", "Success"},
     .messages = {Download("X-PDF-SLOW")},
     .exitStatus = 1},
    {.name = "NoDeadline",
     .odd = "X-PDF-SLOW",
     .options = {"--max-time", "0"},
     .outcomes = {"Success", "Success", "Success"},
     .oddPdfSize = 256 * 1024},
};

std::string PdfName(const std::string& number) {
    return "A_" + number + ".pdf";
}

std::string EarlierPdf() {
    return "%PDF-1.4\n% an earlier copy\n%%EOF\n";
}

class OddAnswerTest : public CliTest, public ::testing::WithParamInterface<OddAnswer> {};

TEST_P(OddAnswerTest, JobMeetsTheAnswer) {
    const OddAnswer& row = GetParam();
    const StandinServer standin(row.standinArgs);
    Sandbox::WriteFile(Box().File(PdfName(row.odd)), EarlierPdf());
    CliSetup setup;
    setup.program = row.shortLimits ? QUILLMERE_CLI_SHORT_LIMITS_PATH : "";
    setup.httpProxy = standin.ProxyUrl();
    setup.args = {"-s", Box().Path(), "-p", "127.0.0.1:" + std::to_string(standin.Port())};
    setup.args.insert(setup.args.end(), row.options.begin(), row.options.end());
    setup.args.insert(setup.args.end(), {kFirst, row.odd, kLast});

    const auto start = std::chrono::steady_clock::now();
    const CliResult result = RunCli(setup);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;
    const Texts numbers{kFirst, row.odd, kLast};
    Texts lines;
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        lines.push_back(numbers[i] + " " + row.outcomes[i]);
    }
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), lines);
    Texts messages = row.messages;
    for (std::string& message : messages) {
        if (const std::size_t at = message.find("PROXY"); at != std::string::npos) {
            message.replace(at, 5, "127.0.0.1:" + std::to_string(standin.Port()));
        }
    }
    if (!row.outcomes.empty()) {
        messages.push_back("Downloading finished.");
    }
    EXPECT_EQ(TextLines(result.err), messages);
    EXPECT_GE(took, row.atLeast);
    EXPECT_LT(took, row.within);

    // Every saved number has a whole document, the right one; nothing else
    // is left, and a failed number's earlier file is as it was.
    Texts files{PdfName(row.odd)};
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        if (row.outcomes[i] != "Success") {
            continue;
        }
        const std::string whose =
            numbers[i] == row.odd && !row.savedAs.empty() ? row.savedAs : numbers[i];
        EXPECT_EQ(Sandbox::ReadFile(Box().File(PdfName(numbers[i]))),
                  PdfBody("A", whose, numbers[i] == row.odd ? row.oddPdfSize : kPdfSize))
            << numbers[i];
        files.push_back(PdfName(numbers[i]));
    }
    if (row.outcomes.size() < 2 || row.outcomes[1] != "Success") {
        EXPECT_EQ(Sandbox::ReadFile(Box().File(PdfName(row.odd))), EarlierPdf());
    }
    EXPECT_EQ(DlLog(), WithCrLf(result.out));
    files.push_back("dl.log");
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    EXPECT_EQ(Box().ListFiles(), files);

    // Which requests went out for the odd number: each once, but for a
    // further try or a request that a silent connection never answered.
    const std::string token = HexToken("A\n" + row.odd);
    const std::vector<RequestRecord> requests = standin.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [&](const RequestRecord& request) {
                                return request.target.find("N2001=" + row.odd + "&") !=
                                           std::string::npos ||
                                       request.target.find(token) != std::string::npos;
                            }),
              static_cast<long>(row.requestsOfOdd));
}

INSTANTIATE_TEST_SUITE_P(OddAnswers, OddAnswerTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<OddAnswer>& info) {
                             return std::string(info.param.name);
                         });

// -v tells, for every request, whether it opened a connection or reused one,
// and when a connection is given up.
TEST_F(CliTest, VerboseSaysWhichConnectionEachRequestTakes) {
    const StandinServer standin({"--silent-after", "2"});
    CliSetup setup;
    setup.program = QUILLMERE_CLI_SHORT_LIMITS_PATH;
    setup.httpProxy = standin.ProxyUrl();
    const std::string at = "127.0.0.1:" + std::to_string(standin.Port());
    setup.args = {"-v", "-s", Box().Path(), "-p", at, kLast};

    const CliResult result = RunCli(setup);

    ASSERT_EQ(result.exitStatus, 0) << result.err;
    Texts notes;
    for (const std::string& line : TextLines(result.err)) {
        if (line.rfind("* ", 0) == 0) {
            notes.push_back(line);
        }
    }
    EXPECT_EQ(notes,
              (Texts{"* connection 1 (" + at + "): new", "* connection 1 (" + at + "): reused",
                     "* connection 1 (" + at + "): reused",
                     "* connection 1: no answer in time, sending again on a new one",
                     "* connection 2 (" + at + "): new", "* connection 2 (" + at + "): reused",
                     "* connection 2 (" + at + "): reused",
                     "* connection 2: no answer in time, sending again on a new one",
                     "* connection 3 (" + at + "): new"}));
}

} // namespace
