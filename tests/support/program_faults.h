// Faults of a program's own, raised in the test's process the way the kernel
// or the C library raises them, for the tests that a program's signal
// handlers still let such a fault end it at once.
#pragma once

#include <cstddef>
#include <vector>

struct ProgramFault {
    const char* name;
    int signal;      // the signal that must end the process
    void (*cause)(); // returns only when the fault did not end the process
};

// abort(), raise(SIGBUS), the kernel's own SIGTRAP sent as from the process
// itself (kill(getpid())), a read of a mapped file past its end (SIGBUS from
// the kernel), a breakpoint instruction (SIGTRAP from the kernel; where the
// processor is one this file knows) and a system call refused by a seccomp
// filter (SIGSYS from the kernel).
std::vector<ProgramFault> ProgramFaults();

// No core file for a process that is to die of a fault, and a bound on its
// processor time: a fault that a handler lets come back forever ends it with
// SIGKILL after 2 s instead of hanging the test. Async-signal-safe, for a
// child between fork and exec too.
void PrepareToDieOfAFault();

// Has the kernel answer the system calls numbered in calls with SIGSYS, as a
// sandbox does with calls that it refuses, for this process and the programs
// it executes from now on. False where this kernel or processor cannot.
// Async-signal-safe, for a child between fork and exec too.
bool TrapSystemCalls(const long* calls, std::size_t count);
