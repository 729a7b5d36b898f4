// Holds a program at an exact step, the entry of a chosen system call, while
// a signal reaches it or a time passes, then lets it go on and counts what it
// does afterwards: how the program meets a cancel or a deadline in the middle
// of a long step, told without timing it.
#pragma once

#include "cli/system_call_kill.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct SystemCallHold {
    // The step: the first system call entry that it picks, on any thread of
    // the program (thread: that thread's id, for TracedMemory).
    std::function<bool(pid_t thread, const SystemCall& call)> here;
    // Sent to the program once the step is reached; the thread stays held
    // until the signal's handler has returned, wherever it ran.
    int signal = 0;
    // Without a signal: how long the thread stays held.
    std::chrono::milliseconds hold{0};
    // Counted after the thread goes on: the system call entries it picks, on
    // any thread.
    std::function<bool(const SystemCall& call)> countAfter;
    // The entry that ends the count; from there the program runs on
    // untraced, so that LeakSanitizer, which traces it at its end, can.
    std::function<bool(const SystemCall& call)> countUntil;
};

struct HeldRun {
    bool held = false; // the step was reached
    int countedAfter = 0;
    int exitStatus = -1; // -1 unless the program exited
};

// pid: a child that called TraceMe and then exec. Follows every thread of it,
// as KillAtSystemCall does, until countUntil, and waits for its end; its exit
// status is taken.
HeldRun RunHeldAtSystemCall(pid_t pid, const SystemCallHold& hold);

// size bytes at address in a stopped thread's memory.
std::string TracedMemory(pid_t thread, std::uint64_t address, std::size_t size);
