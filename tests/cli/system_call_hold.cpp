/*
 * Drives a traced child from stop to stop: each wait reports one thread, which is then resumed,
 * kept stopped or detached before the next wait. The run seeks the step, holds the thread there,
 * then counts entries, until the program's own thread ends or waitpid fails. Peeking at memory
 * needs a stopped thread, as the one passed to the step's callback is.
 */
#include "cli/system_call_hold.h"

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

HeldRun RunHeldAtSystemCall(pid_t pid, const SystemCallHold& hold) {
    HeldRun run;
    int status = 0;
    // The stop at its exec.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    pid_t held = 0;     // the thread held at the step, while it is
    pid_t handling = 0; // the thread the signal was delivered to
    bool letGo = false; // past countUntil: each thread is let go at its next stop
    // Zeroing held also opens the count, which needs run.held set and no thread held.
    auto release = [&] {
        ::ptrace(PTRACE_SYSCALL, held, nullptr, nullptr);
        held = 0;
    };
    while (true) {
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) {
            return run;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == pid) {
                run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return run;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) {
            continue;
        }
        const int signal = WSTOPSIG(status);
        long deliver = 0;
        if (letGo) {
            // Stops that tracing caused are detached with no signal; a real signal goes along, or
            // the detach would swallow it.
            const bool ours = signal == SIGTRAP || signal == (SIGTRAP | 0x80) || signal == SIGSTOP;
            ::ptrace(PTRACE_DETACH, thread, nullptr, reinterpret_cast<void*>(ours ? 0L : signal));
            continue;
        }
        if (signal == (SIGTRAP | 0x80)) {
            if (const std::optional<SystemCall> entered = EnteredSystemCall(thread, signal)) {
                const SystemCall& call = *entered;
                if (!run.held && hold.here(thread, call)) {
                    run.held = true;
                    held = thread;
                    if (hold.signal == 0) {
                        // The tracer sleeps too, so another thread that reaches a stop meanwhile
                        // waits there until the loop resumes it.
                        std::this_thread::sleep_for(hold.hold);
                        release();
                    } else {
                        ::kill(pid, hold.signal);
                    }
                    continue; // the held thread stays stopped until released
                }
                if (thread == handling && call.number == SYS_rt_sigreturn) {
                    // The handler has returned: what it did is done.
                    handling = 0;
                    if (held != 0) {
                        release();
                    }
                } else if (run.held && held == 0) {
                    if (hold.countAfter && hold.countAfter(call)) {
                        ++run.countedAfter;
                    }
                    // Asked after countAfter, so an entry that both pick is still counted.
                    if (hold.countUntil && hold.countUntil(call)) {
                        letGo = true;
                        ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
                        continue;
                    }
                }
            }
        } else if (signal != SIGTRAP && signal != SIGSTOP) {
            // A signal for the program itself: handed on. A new thread starts
            // with SIGSTOP, and an event of ours is a SIGTRAP.
            deliver = signal;
            // The handler's return is looked for on this thread alone, as another thread may
            // return from a handler of its own.
            if (held != 0 && signal == hold.signal) {
                handling = thread;
            }
        }
        ::ptrace(PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(deliver));
    }
}

// Comes back shorter than size when a word cannot be read, with the bytes before it kept.
std::string TracedMemory(pid_t thread, std::uint64_t address, std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
        // The peeked word is the return value, so -1 can be data; only errno, cleared first, tells
        // a failure.
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKDATA, thread,
                                   reinterpret_cast<void*>(address + bytes.size()), nullptr);
        if (errno != 0) {
            break;
        }
        char piece[sizeof word];
        std::memcpy(piece, &word, sizeof word);
        // The last word is cut to what is still wanted: with 8-byte words, size 10 appends 8
        // bytes, then 2.
        bytes.append(piece, std::min(sizeof word, size - bytes.size()));
    }
    return bytes;
}
