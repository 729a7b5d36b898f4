// The report of --report as another program reads it: one JSON object a
// line, read back with a JSON reader, for each outcome and cause of failure
// that the fault tables meet, on both services; and --retry-failed taking a
// report, each failed number with the kind it had.
#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "support/job_lines.h"
#include "support/ops_standin.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Saved before the row's number, by either service: the row's line is not
// the report's only one.
constexpr char kFirst[] = "2000-654321";

enum class Service { Ipdl, Ops };

// What the test does around the job.
enum class Around {
    Nothing,
    SavedBefore,     // the number's file is saved by a job before, and the row's job has -n
    FolderAtItsName, // a folder stands at the name of the number's file
    CancelWhenFirst, // SIGINT once the first number's line is in the report
};

struct ReportRow {
    const char* name;
    Service service;
    std::string number;
    Texts options = {};
    Around around = Around::Nothing;
    // The line the report holds for the number:
    std::string asked = {}; // empty: null
    std::string outcome = "failed";
    std::optional<std::string> reason = {};
    std::string file = {}; // empty: null; else the saved file, whose bytes and sum it gives
    int pages = 0;         // 0: null
    int tries = 1;
    int exitStatus = 1;
};

void PrintTo(const ReportRow& row, std::ostream* out) {
    *out << row.name;
}

const ReportRow kRows[] = {
    {.name = "SavedByTheFirstService",
     .service = Service::Ipdl,
     .number = "2000-123456",
     .asked = "2000-123456",
     .outcome = "success",
     .file = "A_2000-123456.pdf",
     .exitStatus = 0},
    {.name = "SavedOnTheSecondTry",
     .service = Service::Ipdl,
     .number = "X-FLAKY-1-report",
     .options = {"--tries", "2", "--retry-wait", "0"},
     .asked = "X-FLAKY-1-report",
     .outcome = "success",
     .file = "A_X-FLAKY-1-report.pdf",
     .tries = 2,
     .exitStatus = 0},
    {.name = "LeftOutAsSaved",
     .service = Service::Ipdl,
     .number = "2500001",
     .options = {"-n"},
     .around = Around::SavedBefore,
     .outcome = "skipped",
     .file = "A_2500001.pdf",
     .tries = 0,
     .exitStatus = 0},
    {.name = "NotFound",
     .service = Service::Ipdl,
     .number = "X-MISSING",
     .asked = "X-MISSING",
     .reason = "not-found"},
    {.name = "NoPdf",
     .service = Service::Ipdl,
     .number = "X-NO-PI",
     .asked = "X-NO-PI",
     .reason = "no-pdf"},
    {.name = "Network",
     .service = Service::Ipdl,
     .number = "X-RESULT-RESET",
     .asked = "X-RESULT-RESET",
     .reason = "network"},
    {.name = "Server",
     .service = Service::Ipdl,
     .number = "X-SEARCH-ERROR",
     .asked = "X-SEARCH-ERROR",
     .reason = "server"},
    {.name = "TooLarge",
     .service = Service::Ipdl,
     .number = "X-RESULT-HUGE",
     .asked = "X-RESULT-HUGE",
     .reason = "too-large"},
    {.name = "SaveFailed",
     .service = Service::Ipdl,
     .number = "SIZE-8K",
     .around = Around::FolderAtItsName,
     .asked = "SIZE-8K",
     .reason = "save-failed"},
    {.name = "Cancelled",
     .service = Service::Ipdl,
     .number = "X-PDF-STALL",
     .around = Around::CancelWhenFirst,
     .asked = "X-PDF-STALL",
     .outcome = "cancelled",
     .reason = "cancelled",
     .exitStatus = 130},
    {.name = "SavedFromOps",
     .service = Service::Ops,
     .number = "2000-123456",
     .asked = "JP2000123456",
     .outcome = "success",
     .file = "A_2000-123456.pdf",
     .pages = 3,
     .exitStatus = 0},
    {.name = "OpsTypedWithItsKind",
     .service = Service::Ops,
     .number = "EP1000000B1",
     .asked = "EP1000000.B1",
     .outcome = "success",
     .file = "EP1000000B1.pdf",
     .pages = 2,
     .exitStatus = 0},
    {.name = "NoFullDocument",
     .service = Service::Ops,
     .number = "2099-000001",
     .asked = "JP2099000001",
     .reason = "no-full-document"},
    {.name = "OpsNotFound",
     .service = Service::Ops,
     .number = "2099-000404",
     .asked = "JP2099000404",
     .reason = "not-found"},
    {.name = "ProxyLogin",
     .service = Service::Ops,
     .number = "2099-000407",
     .options = {"-p", "OPSPROXY"},
     .asked = "JP2099000407",
     .reason = "proxy-login"},
    {.name = "Quota",
     .service = Service::Ops,
     .number = "2099-000403",
     .asked = "JP2099000403",
     .reason = "quota",
     .exitStatus = 5},
    {.name = "PauseLimit",
     .service = Service::Ops,
     .number = "2099-860001",
     .asked = "JP2099860001",
     .reason = "pause-limit"},
};

std::string Sha256(const std::string& bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr), 1);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[sum[i] >> 4];
        hex += kHex[sum[i] & 0x0f];
    }
    return hex;
}

// Each line of a report as its JSON reader gives it; a line that is no JSON
// object fails the test.
std::vector<Json> ReportLines(const std::string& text) {
    std::vector<Json> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "a line without its line feed";
        const std::string line = text.substr(at, end - at);
        Json read = Json::parse(line, nullptr, false);
        EXPECT_TRUE(read.is_object()) << line;
        lines.push_back(std::move(read));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
}

class ReportTest : public CliTest {
protected:
    static void SetUpTestSuite() {
        StartStandin({});
        s_ops = std::make_unique<OpsStandinServer>();
    }
    static void TearDownTestSuite() {
        s_ops.reset();
        StopStandin();
    }

    CliSetup Job(Service service, const Texts& args) {
        if (service == Service::Ipdl) {
            return JobSetup(args);
        }
        // Straight to the OPS stand-in, the first one's proxy left out.
        CliSetup setup;
        setup.args = {"--service", "ops", "--ops-url", s_ops->BaseUrl(), "-s", Box().Path()};
        for (const std::string& arg : args) {
            setup.args.push_back(arg == "OPSPROXY" ? "127.0.0.1:" + std::to_string(s_ops->Port())
                                                   : arg);
        }
        setup.environment = {std::string("QUILLMERE_OPS_KEY=") + kOpsStandinKey,
                             std::string("QUILLMERE_OPS_SECRET=") + kOpsStandinSecret};
        return setup;
    }

    static inline std::unique_ptr<OpsStandinServer> s_ops;
};

class ReportRowTest : public ReportTest, public ::testing::WithParamInterface<ReportRow> {};

// Every line holds the same keys in the same order, each of its type; the
// row's number's line says what happened to it, its message is the line the
// user saw on standard error, and its file, size and sum are those of the
// file in the save folder.
TEST_P(ReportRowTest, EachNumbersLineSaysWhatHappenedToIt) {
    const ReportRow& row = GetParam();
    const std::string report = Box().File("report.jsonl");
    if (row.around == Around::SavedBefore) {
        ASSERT_EQ(RunCli(Job(row.service, {row.number})).exitStatus, 0);
    }
    if (row.around == Around::FolderAtItsName) {
        ASSERT_EQ(::mkdir(Box().File("A_" + row.number + ".pdf").c_str(), 0755), 0);
    }
    Texts args{"--report", report, kFirst, row.number};
    args.insert(args.end(), row.options.begin(), row.options.end());
    CliResult result;
    if (row.around == Around::CancelWhenFirst) {
        CliProcess process(Job(row.service, args));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct stat status {};
        while ((::stat(report.c_str(), &status) != 0 || status.st_size == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        process.Signal(SIGINT);
        result = process.Wait();
    } else {
        result = RunCli(Job(row.service, args));
    }
    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;

    const std::vector<Json> lines = ReportLines(Sandbox::ReadFile(report));
    ASSERT_EQ(lines.size(), 2u);
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    const std::vector<std::string> keys{"number", "asked",   "service", "kind",  "outcome",
                                        "reason", "message", "file",    "bytes", "pages",
                                        "sha256", "tries",   "started", "ended"};
    const Json* own = nullptr;
    const Json* first = nullptr;
    for (const Json& line : lines) {
        std::vector<std::string> order;
        for (const auto& item : line.items()) {
            order.push_back(item.key());
        }
        EXPECT_EQ(order, keys);
        (line["number"] == row.number ? own : first) = &line;
        EXPECT_TRUE(std::regex_match(line["started"].get<std::string>(), stamp)) << line;
        EXPECT_TRUE(std::regex_match(line["ended"].get<std::string>(), stamp)) << line;
        EXPECT_LE(line["started"].get<std::string>(), line["ended"].get<std::string>()) << line;
        EXPECT_EQ(line["service"], row.service == Service::Ipdl ? "ipdl" : "ops");
        EXPECT_EQ(line["kind"], "A");
    }
    ASSERT_TRUE(own != nullptr && first != nullptr) << "a line for each number";
    EXPECT_EQ((*first)["number"], kFirst);
    EXPECT_EQ((*first)["outcome"], "success");

    const Json& line = *own;
    EXPECT_EQ(line["asked"], TextOrNull(row.asked));
    EXPECT_EQ(line["outcome"], row.outcome);
    EXPECT_EQ(line["reason"], row.reason ? Json(*row.reason) : Json(nullptr));
    EXPECT_EQ(line["tries"], row.tries);
    EXPECT_EQ(line["pages"], row.pages > 0 ? Json(row.pages) : Json(nullptr));
    EXPECT_EQ(line["file"], TextOrNull(row.file));
    if (row.file.empty()) {
        EXPECT_EQ(line["bytes"], nullptr);
        EXPECT_EQ(line["sha256"], nullptr);
    } else {
        const std::string saved = Sandbox::ReadFile(Box().File(row.file));
        EXPECT_EQ(line["bytes"], saved.size());
        EXPECT_EQ(line["sha256"], Sha256(saved));
    }
    if (row.outcome == "success") {
        EXPECT_EQ(line["message"], nullptr);
    } else {
        ASSERT_TRUE(line["message"].is_string()) << line;
        const Texts shown = TextLines(result.err);
        EXPECT_NE(std::find(shown.begin(), shown.end(), line["message"].get<std::string>()),
                  shown.end())
            << line["message"] << " is not among " << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A report that cannot be written is told as a dl.log that cannot: the
// message names it, the exit status is 4, and nothing is written through a
// link at its name.
TEST_F(ReportTest, AReportThatCannotBeWrittenIsToldAsDlLogIs) {
    const std::string target = Box().File("elsewhere.jsonl");
    const std::string report = Box().File("report.jsonl");
    ASSERT_EQ(::symlink(target.c_str(), report.c_str()), 0);
    const CliResult result = RunCli(JobSetup({"--report", report, "2000-123456"}));
    EXPECT_EQ(result.exitStatus, 4) << result.err;
    EXPECT_NE(result.err.find("Failed to write the result log " + report + "."), std::string::npos)
        << result.err;
    struct stat status {};
    EXPECT_NE(::lstat(target.c_str(), &status), 0) << "written through the link";
    EXPECT_EQ(LinesWithoutStamps(DlLog()), Texts{"2000-123456 Success"});
}

// --retry-failed takes a report and runs each failed or cancelled number
// again with the kind it had, a job for each run of one kind; a number whose
// last line is a success is not run again, and one given again on the
// command line takes the job's kind.
TEST_F(ReportTest, RetryFailedTakesAReportWithItsKinds) {
    const std::string report = Box().File("old.jsonl");
    const std::string line =
        R"({"number":"NUMBER","asked":null,"service":"ipdl","kind":"KIND",)"
        R"("outcome":"OUTCOME","reason":null,"message":null,"file":null,)"
        R"("bytes":null,"pages":null,"sha256":null,"tries":1,)"
        R"("started":"2026-12-31T10:00:00+09:00","ended":"2026-12-31T10:00:01+09:00"})";
    auto Line = [&](const std::string& number, const std::string& kind,
                    const std::string& outcome) {
        std::string text = line;
        text.replace(text.find("NUMBER"), 6, number);
        text.replace(text.find("KIND"), 4, kind);
        text.replace(text.find("OUTCOME"), 7, outcome);
        return text + "\n";
    };
    Sandbox::WriteFile(report,
                       Line("2000-000001", "A", "failed") + Line("3000001", "U", "failed") +
                           Line("3000002", "U", "cancelled") + Line("2000-000002", "A", "failed") +
                           Line("2000-000002", "A", "success") + Line("2500001", "B", "failed") +
                           "not json\n" + Line("2000-000003", "Y", "failed"));
    const CliResult result = RunCli(JobSetup({"-t", "C", "--retry-failed", report, "2000-000003"}));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("option '--retry-failed': " + report +
                              " line 7 is not a report line; ignored"),
              std::string::npos)
        << result.err;
    // Each number saved under its own kind's name, each asked for as it.
    for (const char* file : {"C_2000-000003.pdf", "A_2000-000001.pdf", "U_3000001.pdf",
                             "U_3000002.pdf", "B_2500001.pdf"}) {
        struct stat status {};
        EXPECT_EQ(::stat(Box().File(file).c_str(), &status), 0) << file;
    }
    EXPECT_EQ(LinesWithoutStamps(DlLog()),
              (Texts{"2000-000003 Success", "2000-000001 Success", "3000001 Success",
                     "3000002 Success", "2500001 Success"}));
    const std::pair<const char*, const char*> kSearches[] = {
        {"N1001=C&N2001=2000-000003&", "C"}, {"N1001=A&N2001=2000-000001&", "A"},
        {"N1001=U&N2001=3000001&", "U"},     {"N1001=U&N2001=3000002&", "U"},
        {"N1001=B&N2001=2500001&", "B"},
    };
    for (const auto& [search, kind] : kSearches) {
        EXPECT_EQ(CountRequests(Standin(), search), 1u) << search;
    }
    EXPECT_EQ(CountRequests(Standin(), "N2001=2000-000002&"), 0u);
    // Four jobs: C, A, U, B; each with its own closing message.
    const Texts shown = TextLines(result.err);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Downloading finished."), 4) << result.err;
}

} // namespace
