// A job that is killed outright (SIGKILL, a power cut) has no chance to clean
// up: what it leaves must be nothing, or what the next job in the same folder
// takes away; and what it finished must already be in dl.log.
#include "cli/cli_fixture.h"
#include "cli/cli_process.h"
#include "files/temp_folder.h"
#include "files/unique_fd.h"
#include "support/job_fixture.h"
#include "support/job_lines.h"
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The files of folder that process pid holds open, as /proc names them; an
// unnamed one reads "<folder>/#<inode> (deleted)".
Texts OpenFilesIn(pid_t pid, const std::string& folder) {
    Texts files;
    const std::string fdFolder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fdFolder.c_str());
    if (dir == nullptr) {
        return files;
    }
    while (const dirent* entry = ::readdir(dir)) {
        char target[4096];
        const std::string link = fdFolder + "/" + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0) {
            const std::string path(target, static_cast<std::size_t>(length));
            if (path.rfind(folder + "/", 0) == 0) {
                files.push_back(path);
            }
        }
    }
    ::closedir(dir);
    return files;
}

class KilledJobTest : public CliTest {};

TEST_F(KilledJobTest, TheNextJobLeavesTheFolderClean) {
    if (UniqueFd(::open(Box().Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)).Get() < 0) {
        GTEST_SKIP() << "no unnamed files on the file system of " << Box().Path()
                     << ": a part file has to have a name there";
    }
    CliProcess killed(JobSetup({"X-PDF-SLOW"}));
    // The slow PDF is on its way once the program holds a file of the save
    // folder open.
    Texts open;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (open.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        for (const std::string& path : OpenFilesIn(killed.Pid(), Box().Path())) {
            if (path.find(" (deleted)") != std::string::npos) {
                open.push_back(path);
            }
        }
    }
    ASSERT_EQ(open.size(), 1u) << "the PDF is being written";
    const std::string marker = std::string("temp/") + kTempFolderMarker;
    EXPECT_EQ(Box().ListFiles(), (Texts{"temp/", marker})) << "the PDF has no name yet";

    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Wait().exitStatus, -1);
    EXPECT_EQ(Box().ListFiles(), (Texts{"temp/", marker})) << "nothing of the PDF is left";

    const CliResult next = RunCli(JobSetup({"2500001"}));
    EXPECT_EQ(next.exitStatus, 0) << next.err;
    EXPECT_EQ(Box().ListFiles(), (Texts{"A_2500001.pdf", "dl.log"}));
}

struct KilledRow {
    const char* name;
    Texts args;  // the options and numbers; X-PDF-STALL is where the kill comes
    Texts saved; // numbers whose PDFs are in the save folder before the run
    Texts lines; // the run's lines in dl.log, without their stamps
};

Texts WithNumbers(Texts args, int first, int count) {
    for (int i = 0; i < count; ++i) {
        args.push_back(std::to_string(first + i));
    }
    return args;
}

Texts Successes(int first, int count) {
    Texts lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(std::to_string(first + i) + " Success");
    }
    return lines;
}

Texts Joined(Texts first, const Texts& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Killed while a later number's PDF arrives: every number finished before it
// has its line in dl.log, after the lines of earlier runs, byte for byte as
// the run wrote them to standard output (where a whole job's lines are the
// same as in its dl.log); the number in progress and those after it have
// none.
TEST_F(KilledJobTest, TheFinishedNumbersKeepTheirLines) {
    const KilledRow rows[] = {
        {"one job",
         {"2500001", "  H09-123456", "X-MISSING", "X-PDF-STALL", "2500002"},
         {},
         {"2500001 Success", "  H09-123456 Success", "X-MISSING Failed"}},
        {"further tries: one line, stamped at the first",
         {"--tries", "3", "--retry-wait", "0", "X-FLAKY-2-killed", "X-PDF-STALL"},
         {},
         {"X-FLAKY-2-killed Success"}},
        {"numbers already saved get no line",
         {"-n", "2500003", "2500004", "X-PDF-STALL"},
         {"2500003"},
         {"2500004 Success"}},
        {"the second job of a batch",
         Joined(WithNumbers({"--batch"}, 2710001, 31), {"X-PDF-STALL"}),
         {},
         Successes(2710001, 31)},
    };
    const std::string earlier = "2026-12-01 09:00:00 2600001 Failed\r\n";
    const std::string stall = "tjcontentdb.ipdl?N0000=502&N0001=" + HexToken("A\nX-PDF-STALL");
    for (const KilledRow& row : rows) {
        Sandbox box;
        Standin().ClearRequests();
        Sandbox::WriteFile(box.File("dl.log"), earlier);
        for (const std::string& number : row.saved) {
            Sandbox::WriteFile(box.File("A_" + number + ".pdf"), PdfBody("A", number, 8192));
        }
        CliSetup setup = Setup({"-s", box.Path(), "-p", Proxy()});
        setup.args.insert(setup.args.end(), row.args.begin(), row.args.end());
        CliProcess killed(setup);
        ASSERT_TRUE(WaitForRequest(Standin(), stall)) << row.name;

        killed.Signal(SIGKILL);
        const CliResult result = killed.Wait();

        EXPECT_EQ(result.exitStatus, -1) << row.name;
        EXPECT_EQ(LinesWithoutStamps(result.out, "\n"), row.lines) << row.name;
        EXPECT_EQ(Sandbox::ReadFile(box.File("dl.log")), earlier + WithCrLf(result.out))
            << row.name;
    }
}

} // namespace
