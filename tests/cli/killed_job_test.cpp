// A job that is killed outright (SIGKILL, a power cut) has no chance to clean
// up: what it leaves must be nothing, or what the next job in the same folder
// takes away.
#include "cli/cli_process.h"
#include "files/temp_folder.h"
#include "files/unique_fd.h"
#include "support/job_fixture.h"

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
using Texts = std::vector<std::string>;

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

class KilledJobTest : public JobTest {
protected:
    CliSetup JobSetup(const Texts& numbers) {
        CliSetup setup;
        setup.args = {"-s", Box().Path(), "-p", "127.0.0.1:" + std::to_string(Standin().Port())};
        setup.args.insert(setup.args.end(), numbers.begin(), numbers.end());
        setup.httpProxy = Standin().ProxyUrl();
        return setup;
    }
};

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

} // namespace
