// Whole jobs of quillmere-cli --service ops against answers that no real OPS
// gives (the stand-in's numbers 2099-0002xx): what a hostile server, or
// anything on the path of a plain-http base or a proxy, could send. The
// number meets its outcome, the job goes on to the next one, the numbers
// before it keep their lines, nothing of it stays behind, and the pages that
// are saved hold their content streams byte for byte as they came. A join
// that takes a while stops at its next piece for a cancel or the document's
// deadline.
#include "cli/cli_process.h"
#include "cli/system_call_hold.h"
#include "support/job_lines.h"
#include "support/ops_standin.h"
#include "support/pdf_pages.h"
#include "support/sandbox.h"
#include "tools/ops_standin/hostile_bodies.h"
#include "tools/ops_standin/page_pdf.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Hostile = OpsStandinHostile;

// A file the job saved: its name in the save folder, the document whose pages
// it holds, in order, and the pages as the stand-in serves them.
struct Saved {
    std::string file;
    std::string document; // "JP2000123456"
    std::string kind;     // of the link the pages came from
    int pages;
    Hostile hostile = Hostile::None;
};

// The content streams of the pages of saved as the stand-in served them.
std::vector<std::vector<std::string>> ServedContents(const Saved& saved) {
    std::vector<std::vector<std::string>> contents;
    for (int page = 1; page <= saved.pages; ++page) {
        const std::string label = PageLabel(saved.document, saved.kind, page, saved.pages);
        const std::string pdf =
            HostilePagePdf(saved.hostile, label, page).value_or(OnePagePdf(label));
        const auto pages = PdfPageContentBytes(pdf);
        EXPECT_TRUE(pages && pages->size() == 1) << label;
        if (pages && !pages->empty()) {
            contents.push_back(pages->front());
        }
    }
    return contents;
}

// One request as a test reads it: "token", "inquiry epodoc/JP2000123456",
// "page JP/2000123456/A 2", followed by the status when it is not 200.
std::string Short(const OpsRequestRecord& request) {
    const std::string inquiry = "/3.2/rest-services/published-data/publication/";
    const std::string images = "/3.2/rest-services/published-data/images/";
    const std::string range = "/fullimage?Range=";
    const std::string& target = request.target;
    std::string text = request.method + " " + target;
    if (target == "/3.2/auth/accesstoken") {
        text = "token";
    } else if (target.rfind(inquiry, 0) == 0 && target.ends_with("/images")) {
        text = "inquiry " + target.substr(inquiry.size(), target.size() - inquiry.size() - 7);
    } else if (const std::size_t at = target.find(range);
               target.rfind(images, 0) == 0 && at != std::string::npos) {
        text = "page " + target.substr(images.size(), at - images.size()) + " " +
               target.substr(at + range.size());
    }
    return text + (request.status == 200 ? "" : " " + std::to_string(request.status));
}

Texts Made(const OpsStandinServer& standin) {
    Texts made;
    for (const OpsRequestRecord& request : standin.Requests()) {
        made.push_back(Short(request));
    }
    return made;
}

// The inquiry and pages 1 to n of a document ("JP2000123456", "A").
Texts Document(const std::string& document, int pages) {
    Texts requests{"inquiry epodoc/" + document};
    const std::string link = document.substr(0, 2) + "/" + document.substr(2) + "/A";
    for (int page = 1; page <= pages; ++page) {
        requests.push_back("page " + link + " " + std::to_string(page));
    }
    return requests;
}

Texts Join(std::initializer_list<Texts> parts) {
    Texts all;
    for (const Texts& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class OpsHostileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }
    void SetUp() override { s_standin->ClearRequests(); }

    CliSetup Setup(const Texts& args) const {
        CliSetup setup;
        setup.args = {"--service", "ops", "--ops-url", s_standin->BaseUrl(), "-s", m_box.Path()};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.environment = {std::string("QUILLMERE_OPS_KEY=") + kOpsStandinKey,
                             std::string("QUILLMERE_OPS_SECRET=") + kOpsStandinSecret};
        return setup;
    }

    // The files of the save folder are the saved ones and dl.log, each saved
    // one with its pages' content streams as they were served.
    void ExpectSaved(const std::vector<Saved>& saved) const {
        Texts expected{"dl.log"};
        for (const Saved& each : saved) {
            expected.push_back(each.file);
            const auto contents = PdfPageContentBytes(Sandbox::ReadFile(m_box.File(each.file)));
            ASSERT_TRUE(contents) << each.file << " is no PDF that libqpdf reads";
            EXPECT_TRUE(*contents == ServedContents(each))
                << each.file << ": the pages' content streams are not those served";
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(m_box.ListFiles(), expected);
    }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    Sandbox m_box;
};

const Saved kBefore{"A_2099-000002.pdf", "JP2099000002", "A", 1};
const Saved kAfter{"A_2000-123456.pdf", "JP2000123456", "A", 3};
const Texts kBeforeRequests = Document("JP2099000002", 1);
const Texts kAfterRequests = Document("JP2000123456", 3);

struct HostileRow {
    const char* name;
    Texts args; // a number of the stand-in's and what the job is given with it
    int exitStatus;
    Texts lines; // of dl.log and standard output, without stamps
    std::vector<Saved> saved;
    Texts err;
    Texts requests;
};

void PrintTo(const HostileRow& row, std::ostream* out) {
    *out << row.name;
}

class OpsHostileRows : public OpsHostileTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(OpsHostileRows, TheNumberMeetsItsOutcomeAndTheJobGoesOn) {
    const HostileRow& row = GetParam();
    Texts args = row.args;
    args.insert(args.begin(), "2099-000002");
    args.push_back("2000-123456");

    const CliResult result = RunCli(Setup(args));

    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;
    EXPECT_EQ(TextLines(result.err), row.err);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines);
    EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(m_box.File("dl.log"))), row.lines);
    ExpectSaved(row.saved);
    EXPECT_EQ(Made(*s_standin), row.requests);
}

const HostileRow kRows[] = {
    // Nested deeper than any inquiry answer: unreadable, not a crash.
    {"AnInquiryNested60000Deep",
     {"2099-000201"},
     1,
     {"2099-000002 Success", "2099-000201 Failed", "2000-123456 Success"},
     {kBefore, kAfter},
     {"2099-000201 Failed to download, please try again.", "Downloading finished."},
     Join({{"token"}, kBeforeRequests, {"inquiry epodoc/JP2099000201"}, kAfterRequests})},
    // 100,000 namespace declarations and as many elements named as instances
    // are: read in one walk, the answer leaves the document its time.
    {"AnInquiryOfManyDeclarationsAndElements",
     {"--max-time", "10", "2099-000202"},
     0,
     {"2099-000002 Success", "2099-000202 Success", "2000-123456 Success"},
     {kBefore, {"A_2099-000202.pdf", "JP2099000202", "A", 3}, kAfter},
     {"Downloading finished."},
     Join({{"token"}, kBeforeRequests, Document("JP2099000202", 3), kAfterRequests})},
    // Pages that libqpdf would walk recursively, to the end of the worker's
    // stack: refused as no page of a PDF.
    {"APageOfAChainOf60000Objects",
     {"2099-000203"},
     1,
     {"2099-000002 Success", "2099-000203 Failed", "2000-123456 Success"},
     {kBefore, kAfter},
     {"2099-000203 Failed to download, please try again.", "Downloading finished."},
     Join({{"token"}, kBeforeRequests, Document("JP2099000203", 3), kAfterRequests})},
    {"APage60000LevelsDownItsPageTree",
     {"2099-000204"},
     1,
     {"2099-000002 Success", "2099-000204 Failed", "2000-123456 Success"},
     {kBefore, kAfter},
     {"2099-000204 Failed to download, please try again.", "Downloading finished."},
     Join({{"token"}, kBeforeRequests, Document("JP2099000204", 3), kAfterRequests})},
    // Flate over Flate of 4 GiB: copied as it came, never decoded.
    {"APageOfAFilterBomb",
     {"2099-000205"},
     0,
     {"2099-000002 Success", "2099-000205 Success", "2000-123456 Success"},
     {kBefore, {"A_2099-000205.pdf", "JP2099000205", "A", 3, Hostile::FilterBomb}, kAfter},
     {"Downloading finished."},
     Join({{"token"}, kBeforeRequests, Document("JP2099000205", 3), kAfterRequests})},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpsHostileRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A join of three pages of 1 MiB images (2099-000206), held at its first
// write to the part file while a cancel comes or the document's time runs
// out: no later write of the joined document reaches the file. The number
// comes first, so that its part file's is the first PDF header written.
struct HeldJoinRow {
    const char* name;
    Texts args;
    int signal;                     // sent while the join is held, or
    std::chrono::milliseconds hold; // how long it is held without one
    int exitStatus;
    Texts lines;
    std::vector<Saved> saved;
    Texts err;
    Texts requests;
};

void PrintTo(const HeldJoinRow& row, std::ostream* out) {
    *out << row.name;
}

class OpsHeldJoin : public OpsHostileTest, public ::testing::WithParamInterface<HeldJoinRow> {};

TEST_P(OpsHeldJoin, TheJoinStopsAtItsNextPiece) {
    const HeldJoinRow& row = GetParam();
    CliSetup setup = Setup(row.args);
    setup.inChild = TraceMe;
    CliProcess process(setup);

    // The first write to the part file: the joined document's header and
    // first objects, before its pages' images. The pages' own files, which
    // begin alike, lie in the job's temporary folder.
    std::uint64_t partFile = ~std::uint64_t{0};
    SystemCallHold hold;
    hold.signal = row.signal;
    hold.hold = row.hold;
    hold.here = [&](pid_t thread, const SystemCall& call) {
        if (call.number != SYS_write || TracedMemory(thread, call.args[1], 5) != "%PDF-") {
            return false;
        }
        std::error_code error;
        const std::filesystem::path file = std::filesystem::read_symlink(
            "/proc/" + std::to_string(thread) + "/fd/" + std::to_string(call.args[0]), error);
        if (error || file.string().find("/temp/") != std::string::npos) {
            return false;
        }
        partFile = call.args[0];
        return true;
    };
    hold.countAfter = [&](const SystemCall& call) {
        return call.args[0] == partFile &&
               (call.number == SYS_write || call.number == SYS_pwrite64 ||
                call.number == SYS_writev);
    };
    // Once the part file is closed, a later file may take its number.
    hold.countUntil = [&](const SystemCall& call) {
        return call.number == SYS_close && call.args[0] == partFile;
    };
    const HeldRun run = RunHeldAtSystemCall(process.Pid(), hold);
    const CliResult result = process.Wait();

    ASSERT_TRUE(run.held) << "the join wrote no part file";
    EXPECT_EQ(run.countedAfter, 0) << "writes of the joined document after it should have stopped";
    EXPECT_EQ(run.exitStatus, row.exitStatus);
    EXPECT_EQ(TextLines(result.err), row.err);
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines);
    EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(m_box.File("dl.log"))), row.lines);
    ExpectSaved(row.saved);
    EXPECT_EQ(Made(*s_standin), row.requests);
}

const HeldJoinRow kHeldRows[] = {
    {"ACancel",
     {"2099-000206", "2000-123456"},
     SIGINT,
     {},
     130,
     {"2099-000206 Cancelled"},
     {},
     {"Downloading cancelled."},
     Join({{"token"}, Document("JP2099000206", 3)})},
    // Past --max-time while the join waits: the number fails as a document
    // over its time does (as a connection too slow), and the job goes on.
    {"TheDocumentsDeadline",
     {"--max-time", "2", "2099-000206", "2000-123456"},
     0,
     std::chrono::milliseconds(2500),
     1,
     {"2099-000206 Failed", "2000-123456 Success"},
     {kAfter},
     {"2099-000206 Failed to connect, please check the network.", "Downloading finished."},
     Join({{"token"}, Document("JP2099000206", 3), kAfterRequests})},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpsHeldJoin, ::testing::ValuesIn(kHeldRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
