// Kills a program at an exact step: on the entry of a chosen system call, as
// a power cut or SIGKILL could catch it there, with the steps before it done
// and the one it was about to take not.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

// A CliSetup::inChild that has the program traced by its parent (the test)
// from its start.
void TraceMe();

struct SystemCall {
    std::uint64_t number; // SYS_... of this machine
    std::uint64_t args[6];
};

// At a stop of a traced thread by stopSignal (WSTOPSIG): the system call it
// is entering, when that is what stopped it.
std::optional<SystemCall> EnteredSystemCall(pid_t thread, int stopSignal);

// pid: a child that called TraceMe and then exec. Follows every thread of it
// and kills the program (SIGKILL) at the entry of the first system call that
// stopHere picks; returns once it has ended, true when it was killed there,
// false when it ended before. Its exit status is taken: a later wait for it
// finds nothing.
bool KillAtSystemCall(pid_t pid, const std::function<bool(const SystemCall&)>& stopHere);
