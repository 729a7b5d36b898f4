#include "cli/system_call_kill.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <csignal>

void TraceMe() {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
}

std::optional<SystemCall> EnteredSystemCall(pid_t thread, int stopSignal) {
    __ptrace_syscall_info info{};
    if (stopSignal != (SIGTRAP | 0x80) ||
        ::ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY) {
        return std::nullopt;
    }
    SystemCall call{info.entry.nr, {}};
    for (int i = 0; i < 6; ++i) {
        call.args[i] = info.entry.args[i];
    }
    return call;
}

namespace {

// Waits until the program's own thread (pid) has ended, taking the end of
// every other thread on the way, which the kernel holds until its tracer
// has taken it.
void WaitForEnd(pid_t pid) {
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(-1, &status, __WALL);
        if (ended < 0 || (ended == pid && (WIFEXITED(status) || WIFSIGNALED(status)))) {
            return;
        }
    }
}

} // namespace

bool KillAtSystemCall(pid_t pid, const std::function<bool(const SystemCall&)>& stopHere) {
    int status = 0;
    // The stop at its exec.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return false;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    while (true) {
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) {
            return false;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == pid) {
                return false;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) {
            continue;
        }
        const int signal = WSTOPSIG(status);
        long deliver = 0;
        if (signal == (SIGTRAP | 0x80)) {
            if (const std::optional<SystemCall> call = EnteredSystemCall(thread, signal)) {
                if (stopHere(*call)) {
                    ::kill(pid, SIGKILL);
                    WaitForEnd(pid);
                    return true;
                }
            }
        } else if (signal != SIGTRAP && signal != SIGSTOP) {
            // A signal for the program itself: handed on. A new thread starts
            // with SIGSTOP, and an event of ours is a SIGTRAP.
            deliver = signal;
        }
        ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(deliver));
    }
}
