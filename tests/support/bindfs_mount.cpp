/*
 * Mounts by running bindfs and unmounts by running fusermount3. The constructor tries the cheap
 * checks first, so that m_why can name the exact thing that is absent, and a failure is left for
 * the caller to read.
 */
#include "support/bindfs_mount.h"

#include "support/run_quietly.h"

#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr char kBindfs[] = "/usr/bin/bindfs";
constexpr char kFusermount[] = "/usr/bin/fusermount3";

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
    const int status = RunQuietly({kBindfs, "--no-allow-other", source, target});
    // Exit status 0 is not enough: the target itself must report the FUSE file system type, or a
    // test would run on the plain folder below it.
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
        // With -z the mount is detached at once even if a file in it is still open.
        RunQuietly({kFusermount, "-u", "-z", m_target});
    }
}
