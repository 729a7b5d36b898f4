// Whole jobs through the engine, each meeting one fault: a found number, the
// faulty one, another found number, with an earlier PDF of the faulty
// number's name and an earlier line in dl.log already in the save folder.
// Whatever the fault, the job goes on or ends as it should, every number it
// finished has its line in dl.log (or the user is told by name that dl.log
// could not take them), no earlier file is damaged and nothing partial or
// temporary is left behind.
#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "faults/held_lock.h"
#include "faults/job_outcome.h"
#include "faults/ordinary_user.h"
#include "faults/request_trigger.h"
#include "faults/whole_job.h"
#include "support/closed_port.h"
#include "support/delayed_action.h"
#include "support/file_size_limit.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "support/loopback_listener.h"
#include "support/path_checks.h"
#include "support/scoped_fetch_limits.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

const std::string kFirst = "2000-123456";
const std::string kLast = "2500001";
// What the stand-in sends for a number without a size of its own.
constexpr std::uint64_t kPdfSize = 8192;
constexpr char kEarlierLog[] = "2008-05-06 14:03:27 2005-123456 Success\r\n";

constexpr char kConnect[] = " Failed to connect, please check the network.";
constexpr char kServer[] = " Server Error, please try later.";
constexpr char kCancelled[] = "Downloading cancelled.";
constexpr char kFinished[] = "Downloading finished.";

// A disk that fills up after this much of any one file: far below the
// faulty number's PDF of the full-disk row, far above anything else.
constexpr rlim_t kDiskBytes = 1024 * 1024;
// A stall or a silent server is in place well before this, and a slow PDF
// is still arriving.
constexpr auto kActionDelay = 300ms;
// A cancel ends a blocked request within about 50 ms; this bound only
// tells that from the 60 s stall time-out.
constexpr long kCancelToEndLimitMs = 3000;

std::string Download(const std::string& number) {
    return number + " Failed to download, please try again.";
}

// Where the fault comes from, besides the number itself.
enum class Setting {
    None,
    ClosedProxy,        // the job's proxy is a port that nothing listens on
    OwnStandin,         // a stand-in of the row's own, with standinArgs
    FullDisk,           // a file size limit of kDiskBytes for the test process
    FullDiskAtDlLog,    // the same, with dl.log already at the limit
    ReadOnlySaveFolder, // no entry can be made in the save folder
    ReadOnlyDlLogToo,   // the same, and the job's user cannot write dl.log either
    DlLogLocked,        // another process holds dl.log locked while the job ends
};

// What happens at the start of the request `at` of the faulty number.
enum class Action {
    None,
    Cancel,               // the cancel flag is set there and then
    CancelSoon,           // the cancel flag is set kActionDelay later
    StopStandin,          // the row's own stand-in goes away
    RemoveSaveFolder,     // the save folder is removed with everything in it
    RemoveSaveFolderSoon, // the same, kActionDelay later
};

struct FaultRow {
    const char* name;
    std::string faulty; // the number between kFirst and kLast
    Setting setting = Setting::None;
    Texts standinArgs = {};
    Action action = Action::None;
    ServiceRequest at = ServiceRequest::Entry; // entry: the job's one entry request
    // The sound behaviour:
    Texts outcomes = {}; // of the numbers taken up, in order
    Texts boxes = {};    // the worker's message boxes, in order
    std::string end = {};
    bool cancelled = false;
    bool sessionFailed = false;
    bool logLost = false; // dl.log cannot take the lines; the user is told so
    // Set where the system does not behave so yet: what goes wrong instead.
    const char* knownFault = nullptr;
};

// The row's name is the test's; its faulty number says the rest.
void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.faulty;
}

const FaultRow kRows[] = {
    // The session cannot be opened: nothing is logged, the job ends at once.
    {.name = "RefusedAtTheEntryRequest",
     .faulty = "H09-123456",
     .setting = Setting::ClosedProxy,
     .end = kConnect,
     .sessionFailed = true},
    {.name = "ErrorPageAtTheEntryRequest",
     .faulty = "H09-123456",
     .setting = Setting::OwnStandin,
     .standinArgs = {"--entry-page", "error"},
     .end = kServer,
     .sessionFailed = true},
    {.name = "NoticePageAtTheEntryRequest",
     .faulty = "H09-123456",
     .setting = Setting::OwnStandin,
     .standinArgs = {"--entry-page", "notice"},
     .end = kServer,
     .sessionFailed = true},
    {.name = "CancelAtTheEntryRequest",
     .faulty = "H09-123456",
     .action = Action::Cancel,
     .at = ServiceRequest::Entry,
     .end = kCancelled,
     .cancelled = true,
     .sessionFailed = true},

    // The service goes away in the middle of the job.
    {.name = "RefusedBetweenNumbers",
     .faulty = "H09-123456",
     .setting = Setting::OwnStandin,
     .action = Action::StopStandin,
     .at = ServiceRequest::Search,
     .outcomes = {"Success", "Failed", "Failed"},
     .boxes = {kConnect, kConnect},
     .end = kFinished},
    {.name = "RefusedAtThePdfRequest",
     .faulty = "H09-123456",
     .setting = Setting::OwnStandin,
     .action = Action::StopStandin,
     .at = ServiceRequest::Pdf,
     .outcomes = {"Success", "Failed", "Failed"},
     .boxes = {Download("H09-123456"), kConnect},
     .end = kFinished},

    // Transfers that break off.
    {.name = "ResetMidPage",
     .faulty = "X-RESULT-RESET",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kConnect},
     .end = kFinished},
    {.name = "ResetMidPdf",
     .faulty = "X-PDF-RESET",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-RESET")},
     .end = kFinished},
    {.name = "CutMidPdf",
     .faulty = "X-PDF-CUT",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-CUT")},
     .end = kFinished},

    // A server that stops sending: only a cancel ends these here (the 60 s
    // stall time-out is too slow for a test).
    {.name = "StallMidPdfEndedByCancel",
     .faulty = "X-PDF-STALL",
     .action = Action::CancelSoon,
     .at = ServiceRequest::Pdf,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},
    {.name = "SilentServerEndedByCancel",
     .faulty = "X-RESULT-SILENT",
     .action = Action::CancelSoon,
     .at = ServiceRequest::Result,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},

    // Empty bodies.
    {.name = "EmptyPage",
     .faulty = "X-RESULT-EMPTY",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kConnect},
     .end = kFinished},
    {.name = "EmptyPdf",
     .faulty = "X-PDF-EMPTY",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-EMPTY")},
     .end = kFinished},

    // The service's error and notice pages at each request of a number (the
    // entry request's are above).
    {.name = "ErrorPageAtTheSearch",
     .faulty = "X-SEARCH-ERROR",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kServer},
     .end = kFinished},
    {.name = "NoticePageAtTheSearch",
     .faulty = "X-SEARCH-NOTICE",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kServer},
     .end = kFinished},
    {.name = "ErrorPageAtTheResultPage",
     .faulty = "X-RESULT-ERROR",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kServer},
     .end = kFinished},
    {.name = "NoticePageAtTheResultPage",
     .faulty = "X-RESULT-NOTICE",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kServer},
     .end = kFinished},
    {.name = "ErrorPageAtTheViewerPage",
     .faulty = "X-VIEWER-ERROR",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-VIEWER-ERROR")},
     .end = kFinished},
    {.name = "NoticePageAtTheViewerPage",
     .faulty = "X-VIEWER-NOTICE",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-VIEWER-NOTICE")},
     .end = kFinished},
    {.name = "ErrorPageAtThePdf",
     .faulty = "X-PDF-ERROR",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-ERROR")},
     .end = kFinished},
    {.name = "NotFoundPageAtThePdf",
     .faulty = "X-PDF-404",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-404")},
     .end = kFinished},
    {.name = "NoticePageAtThePdf",
     .faulty = "X-PDF-NOTICE",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-NOTICE")},
     .end = kFinished},

    // Redirects without end, and a page far over the size bound.
    {.name = "RedirectLoopAtTheResultPage",
     .faulty = "X-RESULT-LOOP",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kConnect},
     .end = kFinished},
    {.name = "RedirectLoopAtThePdf",
     .faulty = "X-PDF-LOOP",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("X-PDF-LOOP")},
     .end = kFinished},
    {.name = "PageFarOverTheSizeBound",
     .faulty = "X-RESULT-HUGE",
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {kServer},
     .end = kFinished},

    // The save folder and dl.log.
    {.name = "FullDisk",
     .faulty = "SIZE-8M",
     .setting = Setting::FullDisk,
     .outcomes = {"Success", "Failed", "Success"},
     .boxes = {Download("SIZE-8M")},
     .end = kFinished},
    {.name = "ReadOnlySaveFolder",
     .faulty = "H09-123456",
     .setting = Setting::ReadOnlySaveFolder,
     .outcomes = {"Failed", "Failed", "Failed"},
     .boxes = {Download(kFirst), Download("H09-123456"), Download(kLast)},
     .end = kFinished},
    {.name = "ReadOnlySaveFolderAndDlLog",
     .faulty = "H09-123456",
     .setting = Setting::ReadOnlyDlLogToo,
     .outcomes = {"Failed", "Failed", "Failed"},
     .boxes = {Download(kFirst), Download("H09-123456"), Download(kLast)},
     .end = kFinished,
     .logLost = true},
    {.name = "SaveFolderRemovedDuringTheJob",
     .faulty = "H09-123456",
     .action = Action::RemoveSaveFolder,
     .at = ServiceRequest::Pdf,
     .outcomes = {"Success", "Failed", "Failed"},
     .boxes = {Download("H09-123456"), Download(kLast)},
     .end = kFinished,
     .logLost = true},
    {.name = "SaveFolderRemovedMidPdf",
     .faulty = "X-PDF-SLOW",
     .action = Action::RemoveSaveFolderSoon,
     .at = ServiceRequest::Pdf,
     .outcomes = {"Success", "Failed", "Failed"},
     .boxes = {Download("X-PDF-SLOW"), Download(kLast)},
     .end = kFinished,
     .logLost = true},
    {.name = "FullDiskAtDlLog",
     .faulty = "H09-123456",
     .setting = Setting::FullDiskAtDlLog,
     .outcomes = {"Success", "Success", "Success"},
     .end = kFinished,
     .logLost = true},
    {.name = "DlLogLockedByAnotherProcess",
     .faulty = "H09-123456",
     .setting = Setting::DlLogLocked,
     .outcomes = {"Success", "Success", "Success"},
     .end = kFinished,
     .logLost = true},

    // A cancel at each request of a number (the entry request's is above).
    {.name = "CancelAtTheSearch",
     .faulty = "H09-123456",
     .action = Action::Cancel,
     .at = ServiceRequest::Search,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},
    {.name = "CancelAtTheResultPage",
     .faulty = "H09-123456",
     .action = Action::Cancel,
     .at = ServiceRequest::Result,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},
    {.name = "CancelAtTheViewerPage",
     .faulty = "H09-123456",
     .action = Action::Cancel,
     .at = ServiceRequest::Viewer,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},
    {.name = "CancelAtThePdf",
     .faulty = "H09-123456",
     .action = Action::Cancel,
     .at = ServiceRequest::Pdf,
     .outcomes = {"Success", "Cancelled"},
     .end = kCancelled,
     .cancelled = true},
};

// What dl.log holds before the job: one line of an earlier job, or as many
// as take it up to the disk's limit.
std::string EarlierLog(const FaultRow& row) {
    std::string log = kEarlierLog;
    while (row.setting == Setting::FullDiskAtDlLog && log.size() < kDiskBytes) {
        log += kEarlierLog;
    }
    return log;
}

// Recognisably not what the stand-in sends for the number.
std::string EarlierPdf(const std::string& number) {
    return "%PDF-1.4\n% an earlier copy of " + number + "\n%%EOF\n";
}

// A whole job with the result log empty before and after it.
class WholeJobTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        g_strResultLog.clear();
    }
    void TearDown() override {
        g_strResultLog.clear();
        JobTest::TearDown();
    }
};

class FaultMatrixTest : public WholeJobTest, public ::testing::WithParamInterface<FaultRow> {
protected:
    std::string PdfName(const std::string& number) const { return "A_" + number + ".pdf"; }
    std::string DlLog() { return Box().File("dl.log"); }

    // The job in this process, or, for a read-only save folder while the
    // tests run as root, in a child under an ordinary user.
    JobOutcome Run(const FaultRow& row, const DelayedAction& later) {
        if (row.setting != Setting::ReadOnlySaveFolder &&
            row.setting != Setting::ReadOnlyDlLogToo) {
            return RunWholeJob(Job(), Window(),
                               row.action == Action::CancelSoon ? &later : nullptr);
        }
        EXPECT_EQ(::chmod(Box().Path().c_str(), 0555), 0);
        if (row.setting == Setting::ReadOnlyDlLogToo) {
            EXPECT_EQ(::chmod(DlLog().c_str(), 0444), 0);
        }
        if (::geteuid() != 0) {
            return RunWholeJob(Job(), Window());
        }
        // dl.log was written by root; an ordinary user running the job would
        // own it, as the user who runs the tests does.
        if (row.setting == Setting::ReadOnlySaveFolder) {
            EXPECT_EQ(::chown(DlLog().c_str(), kOrdinaryUserId, kOrdinaryUserId), 0);
        }
        std::string error;
        const std::optional<std::string> bytes =
            RunAsOrdinaryUser([this] { return Encode(RunWholeJob(Job(), Window())); }, error);
        JobOutcome outcome;
        EXPECT_TRUE(bytes && Decode(*bytes, outcome)) << error;
        return outcome;
    }

    std::unique_ptr<StandinServer> m_ownStandin;
};

TEST_P(FaultMatrixTest, JobMeetsTheFault) {
    const FaultRow& row = GetParam();
    if (row.knownFault != nullptr) {
        RecordProperty("known_fault", row.knownFault);
    }
    SCOPED_TRACE(row.knownFault != nullptr ? std::string("known fault: ") + row.knownFault
                                           : std::string("row ") + row.name);
    const Texts numbers{kFirst, row.faulty, kLast};
    Job().m_arrNumbers = numbers;
    const std::string saveFolder = Box().Path();
    const std::string earlierPdf = Box().File(PdfName(row.faulty));
    Sandbox::WriteFile(earlierPdf, EarlierPdf(row.faulty));
    const std::string earlierLog = EarlierLog(row);
    Sandbox::WriteFile(DlLog(), earlierLog);

    if (row.setting == Setting::OwnStandin) {
        m_ownStandin = std::make_unique<StandinServer>(row.standinArgs);
        Job().m_strProxy = m_ownStandin->ProxyList();
    }
    if (row.setting == Setting::ClosedProxy) {
        const LoopbackPort closed = ClosedPort();
        ASSERT_NE(closed.number, 0) << closed.why;
        Job().m_strProxy = "HTTP=HTTP://127.0.0.1:" + std::to_string(closed.number);
    }

    const auto removeSaveFolder = [saveFolder] { std::filesystem::remove_all(saveFolder); };
    DelayedAction later(kActionDelay, [&] {
        if (row.action == Action::CancelSoon) {
            g_bCancelRequested = true;
        } else {
            removeSaveFolder();
        }
    });
    std::function<void()> action;
    switch (row.action) {
    case Action::None:
        break;
    case Action::Cancel:
        action = [] { g_bCancelRequested = true; };
        break;
    case Action::CancelSoon:
    case Action::RemoveSaveFolderSoon:
        action = [&later] { later.Start(); };
        break;
    case Action::StopStandin:
        action = [this] { m_ownStandin.reset(); };
        break;
    case Action::RemoveSaveFolder:
        action = removeSaveFolder;
        break;
    }
    // The faulty number comes second: its requests are the second of their
    // kind, after those of kFirst.
    const RequestTrigger trigger(row.at, row.at == ServiceRequest::Entry ? 1 : 2, action);

    std::optional<FileSizeLimit> diskFull;
    std::optional<HeldLock> dlLogLock;
    if (row.setting == Setting::FullDisk || row.setting == Setting::FullDiskAtDlLog) {
        diskFull.emplace(kDiskBytes);
        ASSERT_TRUE(diskFull->Set());
    }
    if (row.setting == Setting::DlLogLocked) {
        dlLogLock.emplace(DlLog());
        ASSERT_TRUE(dlLogLock->Held());
    }
    const JobOutcome outcome = Run(row, later);
    diskFull.reset();
    dlLogLock.reset();

    // How the job went on or ended.
    Texts lines;
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        lines.push_back(numbers[i] + " " + row.outcomes[i]);
    }
    EXPECT_EQ(LinesWithoutStamps(outcome.m_strResultLines), lines);
    EXPECT_EQ(outcome.m_arrBoxes, row.boxes);
    Texts shown{row.end};
    if (row.logLost) {
        shown.push_back("Failed to write the result log " + DlLog() + ".");
    }
    EXPECT_EQ(outcome.m_arrShown, shown);
    EXPECT_EQ(outcome.m_bCancelRequested, row.cancelled);
    EXPECT_EQ(outcome.m_bSessionFailed, row.sessionFailed);
    EXPECT_EQ(outcome.m_bResultLogWritten, !row.logLost);
    // One WM_JOB_PROGRESS per number taken up and one more at a normal end;
    // WM_JOB_FINISHED once, last.
    const std::string finished = "post:" + std::to_string(WM_JOB_FINISHED);
    const std::string progress = "post:" + std::to_string(WM_JOB_PROGRESS);
    ASSERT_FALSE(outcome.m_arrPosts.empty());
    EXPECT_EQ(outcome.m_arrPosts.back().rfind(finished, 0), 0u) << outcome.m_arrPosts.back();
    EXPECT_EQ(std::count_if(outcome.m_arrPosts.begin(), outcome.m_arrPosts.end(),
                            [&](const std::string& post) { return post.rfind(progress, 0) == 0; }),
              static_cast<long>(row.outcomes.size() + (row.end == kFinished ? 1 : 0)));
    if (row.action != Action::None) {
        EXPECT_TRUE(trigger.Fired()) << "the fault never came";
    }
    if (row.action == Action::CancelSoon) {
        EXPECT_GE(outcome.m_nCancelToEndMs, 0) << "the job ended before the cancel";
        EXPECT_LT(outcome.m_nCancelToEndMs, kCancelToEndLimitMs);
        RecordProperty("cancel_to_end_ms", std::to_string(outcome.m_nCancelToEndMs));
    }

    // What is left in the save folder.
    if (row.action == Action::RemoveSaveFolderSoon) {
        EXPECT_TRUE(later.DoneAt()) << "the job ended before the save folder went";
    }
    if (row.action == Action::RemoveSaveFolder || row.action == Action::RemoveSaveFolderSoon) {
        EXPECT_FALSE(Exists(saveFolder)) << "something made the removed save folder again";
        return;
    }
    EXPECT_EQ(Sandbox::ReadFile(DlLog()),
              earlierLog + (row.logLost ? std::string() : outcome.m_strResultLines));
    Texts files{"dl.log"};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const bool saved = i < row.outcomes.size() && row.outcomes[i] == "Success";
        if (saved) {
            EXPECT_EQ(Sandbox::ReadFile(Box().File(PdfName(numbers[i]))),
                      PdfBody("A", numbers[i], kPdfSize))
                << PdfName(numbers[i]);
        }
        if (saved || numbers[i] == row.faulty) {
            files.push_back(PdfName(numbers[i]));
        }
    }
    if (row.outcomes.size() < 2 || row.outcomes[1] != "Success") {
        EXPECT_EQ(Sandbox::ReadFile(earlierPdf), EarlierPdf(row.faulty)) << "the earlier PDF";
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Box().ListFiles(), files) << "no partial or temporary file, no temporary folder";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) {
                             return std::string(info.param.name);
                         });

// Hostile answers over whole jobs: a server, proxy or portal that sends
// something other than the document, lies about its length or encoding,
// drips, never ends, or sends the client elsewhere, and values of the pages
// that would change a request. The save folder is a folder of its own in
// the sandbox; beside it lie files a wrong write would touch, and every row
// checks that they, too, stay as they were.
namespace hostile {

// Where the *-AWAY answers send the client.
enum class Away {
    None,
    File, // file:// + a folder beside the save folder, holding what would pass
    Ftp,  // ftp:// + a port where the test listens, to see whether anyone came
};

struct HostileRow {
    const char* name;
    std::string faulty;      // between kFirst and kLast
    bool ownStandin = false; // a stand-in of the row's own, with standinArgs and the away base
    Texts standinArgs = {};
    Away away = Away::None;
    FetchLimits limits = {};
    // The sound behaviour:
    Texts outcomes = {};
    Texts boxes = {};
    std::string end = kFinished;
    bool sessionFailed = false;
};

void PrintTo(const HostileRow& row, std::ostream* out) {
    *out << row.faulty;
}

// The production limits made short where a row needs it: a stall or a drip
// is given up on after a second, a page after 1.5 s, a document over 1 MiB.
FetchLimits Short() {
    FetchLimits limits;
    limits.stallTimeout = std::chrono::seconds(1);
    limits.pageTimeout = 1500ms;
    limits.maxPdfBytes = 1024 * 1024;
    return limits;
}

// The faulty number fails at its PDF, with the number's own message.
HostileRow AtThePdf(const char* name, const char* number, FetchLimits limits = {}) {
    return {.name = name,
            .faulty = number,
            .limits = limits,
            .outcomes = {"Success", "Failed", "Success"},
            .boxes = {Download(number)}};
}

// The faulty number fails at a page: the fetch's message is shown.
HostileRow AtAPage(const char* name, const char* number, const char* message,
                   FetchLimits limits = {}) {
    return {.name = name,
            .faulty = number,
            .limits = limits,
            .outcomes = {"Success", "Failed", "Success"},
            .boxes = {message}};
}

HostileRow AwayAt(const char* name, const char* number, Away away, std::string box) {
    return {.name = name,
            .faulty = number,
            .ownStandin = true,
            .away = away,
            .outcomes = {"Success", "Failed", "Success"},
            .boxes = {std::move(box)}};
}

HostileRow AwayAtTheEntry(const char* name, Away away) {
    return {.name = name,
            .faulty = "H09-123456",
            .ownStandin = true,
            .standinArgs = {"--entry-page", "away"},
            .away = away,
            .end = kConnect,
            .sessionFailed = true};
}

// The same, with a speed floor that a page dripping 320 bytes a second keeps
// above: only the page time ends it.
FetchLimits SlowButAboveTheFloor() {
    FetchLimits limits = Short();
    limits.lowSpeedBytesPerSecond = 100;
    return limits;
}

// Short stalls with the production bound on a document's size, for a drip
// that promises a gigabyte.
FetchLimits ShortStallOnly() {
    FetchLimits limits = Short();
    limits.maxPdfBytes = FetchLimits().maxPdfBytes;
    return limits;
}

const HostileRow kHostileRows[] = {
    // Something other than the document, whatever its type says.
    AtThePdf("NoticePageTypedAsPdf", "X-PDF-NOTICE-AS-PDF"),
    AtThePdf("NoticePageTypedAsText", "X-PDF-NOTICE-AS-TEXT"),
    AtThePdf("NoticePageWithoutAType", "X-PDF-NOTICE-UNTYPED"),
    AtThePdf("CaptivePortalPage", "X-PDF-PORTAL"),
    AtThePdf("PlainText", "X-PDF-TEXT"),
    AtThePdf("Picture", "X-PDF-GIF"),

    // A document cut short, or of no certain length or encoding.
    AtThePdf("PdfCutWithoutALength", "X-PDF-CUT-UNANNOUNCED"),
    AtThePdf("TwoLengthsThatDisagree", "X-PDF-TWO-LENGTHS"),
    AtThePdf("UnaskedContentEncoding", "X-PDF-GZIP"),
    AtThePdf("UnaskedTransferEncoding", "X-PDF-GZIP-TRANSFER"),

    // Transfers without end.
    AtThePdf("PdfDrippingBelowTheLowSpeed", "X-PDF-DRIP", Short()),
    AtThePdf("PdfStalledAtTheStallTimeOut", "X-PDF-STALL", Short()),
    AtThePdf("PdfDrippingUnderTheFloorOfAKilobyte", "X-PDF-DRIP-150", ShortStallOnly()),
    AtAPage("SilentServerAtTheStallTimeOut", "X-RESULT-SILENT", kConnect, Short()),
    AtAPage("PageSlowerThanThePageTime", "X-RESULT-DRIP", kConnect, SlowButAboveTheFloor()),
    AtThePdf("PdfOverTheSizeBound", "SIZE-2M", Short()),
    AtThePdf("PdfWithoutEnd", "X-PDF-ENDLESS", Short()),

    // Values of the pages that would change or cut the request unencoded.
    {.name = "OddCharactersInMid",
     .faulty = "X-MID-ODD",
     .outcomes = {"Success", "Success", "Success"}},
    {.name = "OddCharactersInTheResultPath",
     .faulty = "X-PATH-ODD",
     .outcomes = {"Success", "Success", "Success"}},

    // Redirects to another scheme, at each of the five requests.
    AwayAtTheEntry("FileRedirectAtTheEntryRequest", Away::File),
    AwayAtTheEntry("FtpRedirectAtTheEntryRequest", Away::Ftp),
    AwayAt("FileRedirectAtTheSearch", "X-SEARCH-AWAY", Away::File, kConnect),
    AwayAt("FtpRedirectAtTheSearch", "X-SEARCH-AWAY", Away::Ftp, kConnect),
    AwayAt("FileRedirectAtTheResultPage", "X-RESULT-AWAY", Away::File, kConnect),
    AwayAt("FtpRedirectAtTheResultPage", "X-RESULT-AWAY", Away::Ftp, kConnect),
    AwayAt("FileRedirectAtTheViewerPage", "X-VIEWER-AWAY", Away::File, Download("X-VIEWER-AWAY")),
    AwayAt("FtpRedirectAtTheViewerPage", "X-VIEWER-AWAY", Away::Ftp, Download("X-VIEWER-AWAY")),
    AwayAt("FileRedirectAtThePdf", "X-PDF-AWAY", Away::File, Download("X-PDF-AWAY")),
    AwayAt("FtpRedirectAtThePdf", "X-PDF-AWAY", Away::Ftp, Download("X-PDF-AWAY")),
};

// The stand-in's token for a document: the hex of code LF number.
std::string DocumentToken(const std::string& code, const std::string& number) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (const char c : code + "\n" + number) {
        token += hex[static_cast<unsigned char>(c) >> 4];
        token += hex[static_cast<unsigned char>(c) & 0x0F];
    }
    return token;
}

// What a file:// redirect would find: for each request, an answer that would
// carry the job on. Were one followed, the job would end otherwise than the
// row says.
void WriteAwayFiles(const std::string& folder) {
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    Sandbox::WriteFile(folder + "/entry.html", "<HTML><BODY>Welcome.</BODY></HTML>\r\n");
    Sandbox::WriteFile(folder + "/search.html", "<HTML><BODY>Nothing found.</BODY></HTML>\r\n");
    Sandbox::WriteFile(folder + "/result.html", "<HTML><BODY>No values.</BODY></HTML>\r\n");
    Sandbox::WriteFile(folder + "/viewer.html", "<A HREF=\"tjcontentdb.ipdl?N0000=502&N0001=" +
                                                    DocumentToken("A", "X-VIEWER-AWAY") +
                                                    "\">PDF</A>\r\n");
    Sandbox::WriteFile(folder + "/document.pdf", PdfBody("A", "X-PDF-AWAY", kPdfSize));
}

// Every file and folder of the sandbox outside the save folder, with the
// bytes of each file.
std::vector<std::pair<std::string, std::string>> Outside(const Sandbox& box,
                                                         const std::string& saveName) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& entry : box.ListFiles()) {
        if (entry.rfind(saveName + "/", 0) == 0) {
            continue;
        }
        entries.emplace_back(entry, entry.back() == '/' ? std::string()
                                                        : Sandbox::ReadFile(box.File(entry)));
    }
    return entries;
}

class HostileAnswerTest : public WholeJobTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(HostileAnswerTest, JobMeetsTheAnswer) {
    const HostileRow& row = GetParam();
    const Texts numbers{kFirst, row.faulty, kLast};
    const std::string saveName = "save";
    const std::string saveFolder = Box().File(saveName);
    ASSERT_TRUE(std::filesystem::create_directory(saveFolder));
    Job().m_arrNumbers = numbers;
    Job().m_strSaveFolder = saveFolder;
    Job().m_strTempFolder = saveFolder + "/temp/";
    const std::string pdfName = "A_" + row.faulty + ".pdf";
    Sandbox::WriteFile(saveFolder + "/" + pdfName, EarlierPdf(row.faulty));
    Sandbox::WriteFile(saveFolder + "/dl.log", kEarlierLog);
    // What a write to the wrong folder would touch first.
    Sandbox::WriteFile(Box().File(pdfName), EarlierPdf(row.faulty));
    Sandbox::WriteFile(Box().File("dl.log"), kEarlierLog);

    std::optional<LoopbackListener> ftp;
    std::string awayBase = "file://" + Box().File("away");
    if (row.away == Away::File) {
        WriteAwayFiles(Box().File("away"));
    }
    if (row.away == Away::Ftp) {
        ftp.emplace();
        awayBase = "ftp://127.0.0.1:" + std::to_string(ftp->Port());
    }
    std::unique_ptr<StandinServer> ownStandin;
    if (row.ownStandin) {
        Texts args = row.standinArgs;
        args.insert(args.end(), {"--away-base", awayBase});
        ownStandin = std::make_unique<StandinServer>(args);
        Job().m_strProxy = ownStandin->ProxyList();
    }
    const auto outside = Outside(Box(), saveName);

    JobOutcome outcome;
    {
        const ScopedFetchLimits limits(row.limits);
        outcome = RunWholeJob(Job(), Window());
    }

    Texts lines;
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        lines.push_back(numbers[i] + " " + row.outcomes[i]);
    }
    EXPECT_EQ(LinesWithoutStamps(outcome.m_strResultLines), lines);
    EXPECT_EQ(outcome.m_arrBoxes, row.boxes);
    EXPECT_EQ(outcome.m_arrShown, Texts{row.end});
    EXPECT_EQ(outcome.m_bSessionFailed, row.sessionFailed);
    EXPECT_TRUE(outcome.m_bResultLogWritten);
    EXPECT_EQ(Sandbox::ReadFile(saveFolder + "/dl.log"), kEarlierLog + outcome.m_strResultLines);

    // The save folder: the documents saved, the earlier copy of one that
    // failed, nothing partial or temporary.
    Texts files{"dl.log"};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string name = "A_" + numbers[i] + ".pdf";
        const bool saved = i < row.outcomes.size() && row.outcomes[i] == "Success";
        if (saved) {
            EXPECT_EQ(Sandbox::ReadFile(saveFolder + "/" + name),
                      PdfBody("A", numbers[i], kPdfSize))
                << name;
        }
        if (saved || numbers[i] == row.faulty) {
            files.push_back(name);
        }
    }
    if (row.outcomes.size() < 2 || row.outcomes[1] != "Success") {
        EXPECT_EQ(Sandbox::ReadFile(saveFolder + "/" + pdfName), EarlierPdf(row.faulty))
            << "the earlier PDF";
    }
    std::sort(files.begin(), files.end());
    Texts inSaveFolder;
    for (const std::string& entry : Box().ListFiles()) {
        if (entry.rfind(saveName + "/", 0) == 0 && entry != saveName + "/") {
            inSaveFolder.push_back(entry.substr(saveName.size() + 1));
        }
    }
    EXPECT_EQ(inSaveFolder, files) << "no partial or temporary file, no temporary folder";
    EXPECT_EQ(Outside(Box(), saveName), outside) << "something changed outside the save folder";
    if (ownStandin) {
        // Through the proxy, a followed redirect would ask it for the address.
        for (const RequestRecord& request : ownStandin->Requests()) {
            EXPECT_EQ(request.target.rfind("http://", 0), 0u) << request.target;
        }
    }
    if (ftp) {
        EXPECT_FALSE(ftp->Connected()) << "the client went to the ftp server";
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileAnswerTest, ::testing::ValuesIn(kHostileRows),
                         [](const ::testing::TestParamInfo<HostileRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace hostile

} // namespace
