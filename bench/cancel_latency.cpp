// bench_cancel_latency: how long a job takes to end after a cancel request
// that comes while a PDF is arriving.
//
//   bench_cancel_latency DELAY_MS FOLDER COMMAND [ARG]...
//
// Starts COMMAND, waits until it holds its part file in FOLDER open (the PDF
// has begun to arrive), waits DELAY_MS more, sends SIGINT and
// waits for the process to end. Prints "MILLISECONDS EXIT_STATUS" on one line:
// the time from the signal to the end of the process, and its exit status
// (128 + N for a process killed by signal N). Everything is bounded: a
// process that shows no part file within 60 s, or does not end within 10 s of
// the signal, is killed and the run fails (exit status 1).
#include "files/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPartFileLimit = std::chrono::seconds(60);
constexpr int kExitLimitMs = 10'000;
constexpr auto kPollStep = std::chrono::milliseconds(1);

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&m_attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// glibc 2.36 declares pidfd_open without C linkage, so the call goes to the
// kernel directly.
int PidFd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

// The child with its pidfd; killed and reaped unless it has been reaped.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid), m_pidfd(PidFd(pid)) {}
    ~Child() {
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            Reap();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Watchable() const { return m_pidfd.Get() >= 0; }
    pid_t Pid() const { return m_pid; }

    // True once the process has ended, waiting up to timeoutMs.
    bool WaitEnd(int timeoutMs) const {
        pollfd entry{m_pidfd.Get(), POLLIN, 0};
        return ::poll(&entry, 1, timeoutMs) > 0;
    }

    int Reap() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

private:
    pid_t m_pid;
    UniqueFd m_pidfd;
    bool m_reaped = false;
};

// Whether process pid holds a part file of folder open. The kernel names an
// unnamed one "<folder>/#<inode> (deleted)"; a named one ends in ".part".
bool HoldsPartFile(pid_t pid, const std::filesystem::path& folder) {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (std::filesystem::directory_iterator it(fds, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unreadable;
        const std::filesystem::path target = std::filesystem::read_symlink(it->path(), unreadable);
        const std::string name = target.filename().string();
        if (!unreadable && target.parent_path() == folder &&
            (name.ends_with(" (deleted)") || name.ends_with(".part"))) {
            return true;
        }
    }
    return false;
}

int Fail(const char* text) {
    std::fprintf(stderr, "bench_cancel_latency: %s\n", text);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: bench_cancel_latency DELAY_MS FOLDER COMMAND [ARG]...\n", stderr);
        return 2;
    }
    const std::string_view delayText = argv[1];
    int delayMs = 0;
    const auto [end, error] =
        std::from_chars(delayText.data(), delayText.data() + delayText.size(), delayMs);
    if (error != std::errc() || end != delayText.data() + delayText.size() || delayMs < 0) {
        return Fail("DELAY_MS must be a number of milliseconds");
    }
    std::error_code unresolved;
    const std::filesystem::path folder = std::filesystem::canonical(argv[2], unresolved);
    if (unresolved) {
        return Fail("FOLDER does not exist");
    }

    // The child's standard output is the job's result lines; this program's
    // is its one line of figures.
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A shell starts background commands with SIGINT ignored; the child must
    // receive it as an interactive user's Ctrl+C would be.
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    posix_spawnattr_setsigmask(attributes.Get(), &none);
    posix_spawnattr_setsigdefault(attributes.Get(), &interrupt);
    posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[3], actions.Get(), attributes.Get(), argv + 3, environ) != 0) {
        return Fail("cannot start the command");
    }
    Child child(pid);
    if (!child.Watchable()) {
        return Fail("cannot watch the command (pidfd_open)");
    }

    const auto giveUp = Clock::now() + kPartFileLimit;
    while (!HoldsPartFile(child.Pid(), folder)) {
        if (child.WaitEnd(0)) {
            return Fail("the command ended before a PDF began to arrive");
        }
        if (Clock::now() > giveUp) {
            return Fail("no PDF began to arrive");
        }
        std::this_thread::sleep_for(kPollStep);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));

    const auto signalled = Clock::now();
    ::kill(child.Pid(), SIGINT);
    const bool ended = child.WaitEnd(kExitLimitMs);
    const auto finished = Clock::now();
    if (!ended) {
        return Fail("the command did not end within 10 s of SIGINT");
    }
    const int status = child.Reap();

    const std::chrono::duration<double, std::milli> latency = finished - signalled;
    std::printf("%.1f %d\n", latency.count(), status);
    return 0;
}
