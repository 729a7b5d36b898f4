// Awkward save folders through the real quillmere-cli: renamed or re-pointed
// while the job runs, read-only, on a file system without unnamed files, a
// job killed at each step of a save and then a clean second job. Each row
// checks what the save folder holds at the end and that nothing outside it
// changed.
#include "cli/cli_fixture.h"
#include "cli/system_call_kill.h"
#include "files/temp_folder.h"
#include "files/unique_fd.h"
#include "support/bindfs_mount.h"
#include "support/job_lines.h"
#include "support/path_checks.h"
#include "support/read_only_folder.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

const std::string kMarker = std::string("temp/") + kTempFolderMarker;

enum class FileSystem { Local, Bindfs };

enum class Folder {
    Plain,                      // F
    ThroughALink,               // F, a link to A; B beside it holds the user's temp/
    ReadOnly,                   // F, not writable for this process
    SystemFolderAsOrdinaryUser, // /usr, the program run as nobody
};

enum class During {
    Nothing,
    RenameFolder,     // mv F F.old; mkdir -p F/temp; echo mine > F/temp/mine.txt
    RepointLink,      // F re-pointed from A to B
    KillWhileWriting, // SIGKILL once the named part file is there
    KillAtLink,       // SIGKILL as the unnamed part file is about to get its name
    KillAtRename,     // SIGKILL as the named part file is about to be put in place
};

struct FolderRow {
    const char* name;
    FileSystem fileSystem;
    Folder folder;
    During during;
    Texts args;        // of the first run, after -s and -p
    int exitStatus;    // of the first run (a killed one has none)
    std::string err;   // of the first run
    Texts leftOver;    // what a killed run leaves, part files as "*.part"
    Texts saveFolder;  // at the end: after the second job when the first was killed
    Texts otherFolder; // F after a rename, B after a re-pointed link
};

void PrintTo(const FolderRow& row, std::ostream* out) {
    *out << row.name;
}

bool IsKill(During during) {
    return during == During::KillWhileWriting || during == During::KillAtLink ||
           during == During::KillAtRename;
}

// The listing with every part file's random part hidden.
Texts WithPartsNamed(Texts names) {
    for (std::string& name : names) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) {
            name = "*.part";
        }
    }
    return names;
}

// Waits (10 s at most) until test holds.
template <class Test> bool WaitUntil(Test test) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!test()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void DropToOrdinaryUser() {
    if (::geteuid() == 0) {
        ::setgroups(0, nullptr);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(126);
        }
    }
}

// Whether every folder above path and path itself let others (nobody) pass:
// a clone under /root (mode 0700 on Debian) does not.
bool OthersReach(const std::string& path) {
    for (std::string at = path; !at.empty(); at = at.substr(0, at.rfind('/'))) {
        struct stat status {};
        if (::stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

class SaveFolderTest : public CliTest, public ::testing::WithParamInterface<FolderRow> {
protected:
    std::string At(const std::string& name) const { return m_sandbox->File(name); }

    // A whole job into the save folder as the row names it.
    CliSetup FolderJob(const std::string& folder, const Texts& args) {
        CliSetup setup = Setup({"-s", folder, "-p", Proxy()});
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        return setup;
    }
};

TEST_P(SaveFolderTest, TheJobStaysInTheFolderItOpened) {
    const FolderRow& row = GetParam();
    ASSERT_EQ(::mkdir(At("outside").c_str(), 0755), 0);
    Sandbox::WriteFile(At("outside/keep.txt"), "the user's");

    std::string folder = At("F");
    std::string saved = folder; // where the job's files go
    std::unique_ptr<BindfsMount> mount;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    switch (row.folder) {
    case Folder::Plain:
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        if (row.fileSystem == FileSystem::Bindfs) {
            ASSERT_EQ(::mkdir(At("src").c_str(), 0755), 0);
            mount = std::make_unique<BindfsMount>(At("src"), folder);
            if (!mount->Mounted()) {
                GTEST_SKIP() << mount->Why();
            }
            ASSERT_FALSE(UnnamedFilesIn(folder)) << "bindfs has no unnamed files";
        }
        break;
    case Folder::ThroughALink:
        ASSERT_EQ(::mkdir(At("A").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(At("B").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(At("B/temp").c_str(), 0755), 0);
        Sandbox::WriteFile(At("B/temp/mine.txt"), "mine");
        ASSERT_EQ(::symlink("A", folder.c_str()), 0);
        saved = At("A");
        break;
    case Folder::ReadOnly:
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        if (!readOnly->Made()) {
            GTEST_SKIP() << readOnly->Why();
        }
        break;
    case Folder::SystemFolderAsOrdinaryUser:
        folder = saved = "/usr";
        break;
    }
    CliSetup setup = FolderJob(folder, row.args);
    // The program as nobody can reach it: as built, or a copy of it where a
    // folder above the build keeps others out.
    const Sandbox reachable;
    if (row.folder == Folder::SystemFolderAsOrdinaryUser) {
        setup.inChild = DropToOrdinaryUser;
        if (::geteuid() == 0 && !OthersReach(QUILLMERE_CLI_PATH)) {
            setup.program = reachable.File("quillmere-cli");
            std::error_code error;
            std::filesystem::copy_file(QUILLMERE_CLI_PATH, setup.program, error);
            ::chmod(reachable.Path().c_str(), 0755);
            if (error || !OthersReach(setup.program)) {
                GTEST_SKIP() << "no copy of the program that nobody can reach: " << reachable.Path()
                             << " is behind a folder closed to others";
            }
        }
    }
    const bool traced = row.during == During::KillAtLink || row.during == During::KillAtRename;
    if (traced) {
        setup.inChild = TraceMe;
    }
    CliProcess process(setup);
    const std::string pdfRequest = "tjcontentdb.ipdl?N0000=502";
    switch (row.during) {
    case During::Nothing:
        break;
    case During::RenameFolder:
        ASSERT_TRUE(WaitForRequest(Standin(), pdfRequest));
        ASSERT_EQ(::rename(folder.c_str(), At("F.old").c_str()), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(At("F/temp").c_str(), 0755), 0);
        Sandbox::WriteFile(At("F/temp/mine.txt"), "mine");
        saved = At("F.old");
        break;
    case During::RepointLink:
        ASSERT_TRUE(WaitForRequest(Standin(), pdfRequest));
        ASSERT_EQ(::symlink("B", At("F.new").c_str()), 0);
        ASSERT_EQ(::rename(At("F.new").c_str(), folder.c_str()), 0);
        break;
    case During::KillWhileWriting:
        ASSERT_TRUE(WaitUntil([&folder] {
            for (const std::string& name : ListFolderTree(folder)) {
                if (WithPartsNamed({name}).front() == "*.part") {
                    return true;
                }
            }
            return false;
        })) << "the named part file is being written";
        process.Signal(SIGKILL);
        break;
    case During::KillAtLink:
        ASSERT_TRUE(KillAtSystemCall(
            process.Pid(), [](const SystemCall& call) { return call.number == SYS_linkat; }));
        break;
    case During::KillAtRename:
        ASSERT_TRUE(KillAtSystemCall(process.Pid(), [](const SystemCall& call) {
            return call.number == SYS_rename || call.number == SYS_renameat ||
                   call.number == SYS_renameat2;
        }));
        break;
    }
    const CliResult first = process.Wait();

    if (IsKill(row.during)) {
        EXPECT_EQ(first.exitStatus, -1);
        EXPECT_EQ(WithPartsNamed(ListFolderTree(saved)), row.leftOver) << "what the kill left";
        const CliResult second = RunCli(FolderJob(folder, {"2500002"}));
        EXPECT_EQ(second.exitStatus, 0) << second.err;
        EXPECT_EQ(Sandbox::ReadFile(saved + "/dl.log"), WithCrLf(second.out));
        EXPECT_EQ(LinesWithoutStamps(second.out, "\n"), Texts{"2500002 Success"});
    } else {
        EXPECT_EQ(first.exitStatus, row.exitStatus);
        // "FOLDER: " stands for the folder's refusal naming it, GNU style.
        std::string err = row.err;
        if (err.rfind("FOLDER: ", 0) == 0) {
            err.replace(0, 6, "quillmere-cli: " + folder);
        }
        EXPECT_EQ(first.err, err);
        if (row.exitStatus == 2) {
            EXPECT_EQ(first.out, "");
            EXPECT_EQ(Standin().Requests().size(), 0u) << "no request";
        }
    }
    // Nothing an ordinary user could change in a system folder anyway.
    if (row.folder != Folder::SystemFolderAsOrdinaryUser) {
        EXPECT_EQ(ListFolderTree(saved), row.saveFolder);
    }
    if (row.folder == Folder::ThroughALink) {
        EXPECT_EQ(ListFolderTree(At("B")), row.otherFolder);
        EXPECT_EQ(Sandbox::ReadFile(At("B/temp/mine.txt")), "mine");
    }
    if (row.during == During::RenameFolder) {
        EXPECT_EQ(ListFolderTree(At("F")), row.otherFolder);
        EXPECT_EQ(Sandbox::ReadFile(At("F/temp/mine.txt")), "mine");
    }
    EXPECT_EQ(ListFolderTree(At("outside")), Texts{"keep.txt"});
    EXPECT_EQ(Sandbox::ReadFile(At("outside/keep.txt")), "the user's");
}

constexpr std::uint64_t kStandinPdfSize = 8192;

const Texts kSlowSaved{"A_X-PDF-SLOW.pdf", "dl.log"};
const Texts kUsersTemp{"temp/", "temp/mine.txt"};
const Texts kSecondJob{"A_2500002.pdf", "dl.log"};

const FolderRow kFolderRows[] = {
    {"RenamedMidJob",
     FileSystem::Local,
     Folder::Plain,
     During::RenameFolder,
     {"X-PDF-SLOW"},
     0,
     "Downloading finished.\n",
     {},
     kSlowSaved,
     kUsersTemp},
    {"LinkRepointedMidJob",
     FileSystem::Local,
     Folder::ThroughALink,
     During::RepointLink,
     {"X-PDF-SLOW"},
     0,
     "Downloading finished.\n",
     {},
     kSlowSaved,
     kUsersTemp},
    {"ReadOnly",
     FileSystem::Local,
     Folder::ReadOnly,
     During::Nothing,
     {"2500001"},
     2,
     "FOLDER: The path isn't writable.\n",
     {},
     {},
     {}},
    {"ReadOnlyBeforeAnIncompleteProxy",
     FileSystem::Local,
     Folder::ReadOnly,
     During::Nothing,
     {"-p", "127.0.0.1:", "2500001"},
     2,
     "FOLDER: The path isn't writable.\n",
     {},
     {},
     {}},
    {"SystemFolderAsOrdinaryUser",
     FileSystem::Local,
     Folder::SystemFolderAsOrdinaryUser,
     During::Nothing,
     {"2500001"},
     2,
     "FOLDER: The path isn't writable.\n",
     {},
     {},
     {}},
    {"KilledAtTheLink",
     FileSystem::Local,
     Folder::Plain,
     During::KillAtLink,
     {"2500001"},
     -1,
     "",
     {"temp/", kMarker},
     kSecondJob,
     {}},
    {"KilledAtTheRename",
     FileSystem::Local,
     Folder::Plain,
     During::KillAtRename,
     {"2500001"},
     -1,
     "",
     {"*.part", "temp/", kMarker},
     kSecondJob,
     {}},
    {"UnnamedFilesRefused",
     FileSystem::Bindfs,
     Folder::Plain,
     During::Nothing,
     {"2500001"},
     0,
     "Downloading finished.\n",
     {},
     {"A_2500001.pdf", "dl.log"},
     {}},
    {"UnnamedFilesRefusedKilledWhileWriting",
     FileSystem::Bindfs,
     Folder::Plain,
     During::KillWhileWriting,
     {"X-PDF-SLOW"},
     -1,
     "",
     {"*.part", "temp/", kMarker},
     kSecondJob,
     {}},
    {"UnnamedFilesRefusedKilledAtTheRename",
     FileSystem::Bindfs,
     Folder::Plain,
     During::KillAtRename,
     {"2500001"},
     -1,
     "",
     {"*.part", "temp/", kMarker},
     kSecondJob,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveFolderTest, ::testing::ValuesIn(kFolderRows),
                         [](const auto& instance) { return std::string(instance.param.name); });

// -n takes only a regular file for a saved one: a link at the PDF's name,
// even to a whole PDF, is fetched, and the save replaces the link instead of
// writing through it.
TEST_F(CliTest, NoClobberNeverTrustsALink) {
    Sandbox elsewhere;
    const std::string whole = "%PDF-1.4\n% the user's own copy\n%%EOF\n";
    Sandbox::WriteFile(elsewhere.File("copy.pdf"), whole);
    ASSERT_EQ(::symlink(elsewhere.File("copy.pdf").c_str(), Box().File("A_2500001.pdf").c_str()),
              0);

    const CliResult result = RunCli(JobSetup({"-n", "2500001"}));

    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), Texts{"2500001 Success"});
    struct stat status {};
    ASSERT_EQ(::lstat(Box().File("A_2500001.pdf").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode)) << "the link is replaced";
    EXPECT_EQ(Sandbox::ReadFile(Box().File("A_2500001.pdf")),
              PdfBody("A", "2500001", kStandinPdfSize));
    EXPECT_EQ(Sandbox::ReadFile(elsewhere.File("copy.pdf")), whole) << "never written through";
}

} // namespace
