#include "support/bindfs_mount.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr char kBindfs[] = "/usr/bin/bindfs";
constexpr char kFusermount[] = "/usr/bin/fusermount3";

// Runs the program with these arguments, its output to /dev/null; its exit
// status, or -1.
int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

BindfsMount::BindfsMount(const std::string& source, const std::string& target) : m_target(target) {
    if (::access("/dev/fuse", F_OK) != 0) {
        m_why = "no /dev/fuse on this machine";
        return;
    }
    if (::access(kBindfs, X_OK) != 0 || ::access(kFusermount, X_OK) != 0) {
        m_why = "bindfs or fuse3 is not installed (tools/deps.sh installs both)";
        return;
    }
    // bindfs goes into the background once the file system is mounted.
    const int status = Run({kBindfs, "--no-allow-other", source, target});
    struct statfs system {};
    m_mounted =
        status == 0 && ::statfs(target.c_str(), &system) == 0 && system.f_type == kFuseMagic;
    if (!m_mounted) {
        m_why = "bindfs could not mount " + source + " at " + target + " (exit status " +
                std::to_string(status) + "): mounting FUSE file systems is not allowed here";
    }
}

BindfsMount::~BindfsMount() {
    if (m_mounted) {
        Run({kFusermount, "-u", "-z", m_target});
    }
}
