// Documents of the second service that are long, slow or cut off, through the
// real quillmere-cli against the OPS stand-in: a page that drips past
// --max-time, documents of hundreds of pages, a cancel and a kill in the
// middle of one, the save folder renamed meanwhile, on a local file system
// and on one without unnamed files. Each row waits until the job holds the
// files of its pages open in its temporary folder, then checks what the job
// saved and what it left behind.
#include "cli/cli_process.h"
#include "support/bindfs_mount.h"
#include "support/job_lines.h"
#include "support/ops_standin.h"
#include "support/path_checks.h"
#include "support/pdf_pages.h"
#include "support/sandbox.h"
#include "tools/ops_standin/page_pdf.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

enum class FileSystem { Local, Bindfs };

// What the test does once the job holds files of its pages open.
enum class During {
    Nothing,
    Cancel,       // SIGINT
    Kill,         // SIGKILL, then a second job in the same folder
    RenameFolder, // mv F F.old; mkdir -p F/temp; echo mine > F/temp/mine.txt
};

struct Saved {
    std::string file;
    std::string document; // "JP2099000101"
    int pages;
};

struct DocumentRow {
    const char* name;
    FileSystem fileSystem;
    Texts args; // after --service, --ops-url and -s
    During during;
    int exitStatus; // -1: killed
    Texts lines;    // of dl.log, without stamps
    std::vector<Saved> saved;
    Texts err;           // standard error's lines
    Texts leftOver = {}; // what a kill leaves, part files as "temp/*.part" once
    // The soft limit on open files the program starts with (0: the test's).
    rlim_t openFiles = 0;
    // The job ends within this, well before its slowest answer would.
    std::chrono::seconds within{60};
};

void PrintTo(const DocumentRow& row, std::ostream* out) {
    *out << row.name;
}

const std::string kMarker = "temp/.quillmere-job";

// The folder's files and folders below it, sorted, folders with a '/'; part
// files of one folder shown once, as "<folder>/*.part".
Texts Listing(const std::string& path) {
    Texts names;
    for (std::string name : ListFolderTree(path)) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) {
            name = name.substr(0, name.rfind('/') + 1) + "*.part";
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// How many files in folder + "/temp/" process pid holds open, the job's
// marker aside: an unnamed one reads "<folder>/temp/#<inode> (deleted)".
int PageFilesOpen(pid_t pid, const std::string& folder) {
    int count = 0;
    const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fdFolder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const std::string temp = folder + "/temp/";
    while (const dirent* entry = ::readdir(dir)) {
        char target[4096];
        const std::string link = fdFolder + "/" + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        const std::string path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
        count += path.rfind(temp, 0) == 0 && path != temp + ".quillmere-job" ? 1 : 0;
    }
    ::closedir(dir);
    return count;
}

class OpsDocumentTest : public ::testing::TestWithParam<DocumentRow> {
protected:
    static void SetUpTestSuite() { s_standin = std::make_unique<OpsStandinServer>(); }
    static void TearDownTestSuite() { s_standin.reset(); }

    std::string At(const std::string& name) const { return m_box.File(name); }

    CliSetup Job(const std::string& folder, const Texts& args) const {
        CliSetup setup;
        setup.args = {"--service", "ops", "--ops-url", s_standin->BaseUrl(), "-s", folder};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.environment = {std::string("QUILLMERE_OPS_KEY=") + kOpsStandinKey,
                             std::string("QUILLMERE_OPS_SECRET=") + kOpsStandinSecret};
        return setup;
    }

    static inline std::unique_ptr<OpsStandinServer> s_standin;
    Sandbox m_box;
};

TEST_P(OpsDocumentTest, TheJobKeepsItsPagesInItsTemporaryFolder) {
    const DocumentRow& row = GetParam();
    std::string folder = At("F");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::unique_ptr<BindfsMount> mount;
    if (row.fileSystem == FileSystem::Bindfs) {
        ASSERT_EQ(::mkdir(At("src").c_str(), 0755), 0);
        mount = std::make_unique<BindfsMount>(At("src"), folder);
        if (!mount->Mounted()) {
            GTEST_SKIP() << mount->Why();
        }
        ASSERT_FALSE(UnnamedFilesIn(folder)) << "bindfs has no unnamed files";
    }
    CliSetup setup = Job(folder, row.args);
    if (row.openFiles > 0) {
        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 4 * row.openFiles) {
            GTEST_SKIP() << "a hard limit of " << limit.rlim_max << " open files";
        }
        // The soft limit alone, in the child before the program starts.
        setup.inChild = [soft = row.openFiles, hard = limit.rlim_max] {
            const rlimit lower{soft, hard};
            ::setrlimit(RLIMIT_NOFILE, &lower);
        };
    }

    const auto start = std::chrono::steady_clock::now();
    CliProcess process(setup);
    // Page 1 is in its file before page 2 is asked for, and the files stay
    // open until the join.
    bool pagesSeen = false;
    while (!pagesSeen && std::chrono::steady_clock::now() - start < 20s &&
           ::kill(process.Pid(), 0) == 0) {
        pagesSeen = PageFilesOpen(process.Pid(), folder) > 0;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(pagesSeen) << "the pages wait in files of " << folder << "/temp/";
    std::string saved = folder; // where the job's files go
    switch (row.during) {
    case During::Nothing:
        break;
    case During::Cancel:
        process.Signal(SIGINT);
        break;
    case During::Kill:
        process.Signal(SIGKILL);
        break;
    case During::RenameFolder:
        ASSERT_EQ(::rename(folder.c_str(), At("F.old").c_str()), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(At("F/temp").c_str(), 0755), 0);
        Sandbox::WriteFile(At("F/temp/mine.txt"), "mine");
        saved = At("F.old");
        break;
    }
    const CliResult result = process.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, row.within) << "the transfer was cut";

    EXPECT_EQ(result.exitStatus, row.exitStatus) << result.err;
    Texts expected;
    if (row.during == During::Kill) {
        EXPECT_EQ(Listing(saved), row.leftOver) << "what the kill left";
        // The next job in the folder takes away what the killed one left.
        const CliResult next = RunCli(Job(folder, {"2099-000002"}));
        EXPECT_EQ(next.exitStatus, 0) << next.err;
        EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(saved + "/dl.log")),
                  Texts{"2099-000002 Success"});
        expected = {"A_2099-000002.pdf", "dl.log"};
    } else {
        EXPECT_EQ(TextLines(result.err), row.err);
        EXPECT_EQ(LinesWithoutStamps(Sandbox::ReadFile(saved + "/dl.log")), row.lines);
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines);
        expected = {"dl.log"};
        for (const Saved& each : row.saved) {
            expected.push_back(each.file);
            const auto texts = PdfPageTexts(saved + "/" + each.file);
            ASSERT_TRUE(texts) << each.file << " is no PDF that libqpdf reads";
            Texts labels;
            for (int page = 1; page <= each.pages; ++page) {
                labels.push_back(PageLabel(each.document, "A", page, each.pages));
            }
            EXPECT_EQ(*texts, labels) << each.file;
        }
        std::sort(expected.begin(), expected.end());
    }
    // No page, no part file, no temporary folder stays.
    EXPECT_EQ(Listing(saved), expected);
    if (row.during == During::RenameFolder) {
        EXPECT_EQ(Listing(folder), (Texts{"temp/", "temp/mine.txt"})) << "the user's new folder";
    }
}

const Texts kFinished{"Downloading finished."};

const DocumentRow kRows[] = {
    // The job goes on to the next number; the earlier numbers keep their
    // lines. The dripping page would take a minute.
    {"APageDripsPastMaxTime",
     FileSystem::Local,
     {"--max-time", "3", "2000-123456", "2099-000100", "2099-000002"},
     During::Nothing,
     1,
     {"2000-123456 Success", "2099-000100 Failed", "2099-000002 Success"},
     {{"A_2000-123456.pdf", "JP2000123456", 3}, {"A_2099-000002.pdf", "JP2099000002", 1}},
     {"2099-000100 Failed to connect, please check the network.", "Downloading finished."},
     {},
     0,
     30s},
    // 190 pages held open twice over at the join, from a soft limit of 256
    // open files.
    {"ADocumentOf190Pages",
     FileSystem::Local,
     {"2099-000101"},
     During::Nothing,
     0,
     {"2099-000101 Success"},
     {{"A_2099-000101.pdf", "JP2099000101", 190}},
     kFinished,
     {},
     256},
    {"ADocumentOf190PagesWithoutUnnamedFiles",
     FileSystem::Bindfs,
     {"2099-000101"},
     During::Nothing,
     0,
     {"2099-000101 Success"},
     {{"A_2099-000101.pdf", "JP2099000101", 190}},
     kFinished},
    {"ACancelMidDocument",
     FileSystem::Local,
     {"2099-000102"},
     During::Cancel,
     130,
     {"2099-000102 Cancelled"},
     {},
     {"Downloading cancelled."}},
    {"ACancelMidDocumentWithoutUnnamedFiles",
     FileSystem::Bindfs,
     {"2099-000102"},
     During::Cancel,
     130,
     {"2099-000102 Cancelled"},
     {},
     {"Downloading cancelled."}},
    // Unnamed page files go with the process.
    {"AKillMidDocument",
     FileSystem::Local,
     {"2099-000102"},
     During::Kill,
     -1,
     {},
     {},
     {},
     {"temp/", kMarker}},
    {"AKillMidDocumentWithoutUnnamedFiles",
     FileSystem::Bindfs,
     {"2099-000102"},
     During::Kill,
     -1,
     {},
     {},
     {},
     {"temp/", "temp/*.part", kMarker}},
    // The pages go on into the folder the job made, wherever it went.
    {"TheSaveFolderRenamedMidDocument",
     FileSystem::Local,
     {"2099-000102"},
     During::RenameFolder,
     0,
     {"2099-000102 Success"},
     {{"A_2099-000102.pdf", "JP2099000102", 100}},
     kFinished},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpsDocumentTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
