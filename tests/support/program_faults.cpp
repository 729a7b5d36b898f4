/*
 * Offers a table of functions that each end the calling process by a different signal, and two
 * settings for such a process: resource limits and a seccomp filter. Building the table raises
 * nothing; a fault happens when the caller runs an entry's cause. The seccomp entry installs its
 * filter through TrapSystemCalls at that moment. A filter stays for the rest of the process's
 * life, so run these in a process that is meant to die.
 */
#include "support/program_faults.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdlib>

namespace {

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
// Zero marks a processor without a known audit number: TrapSystemCalls then refuses, and
// ProgramFaults leaves out the seccomp entry.
constexpr unsigned kAuditArch = 0;
#endif

void Abort() {
    std::abort();
}

void RaiseBus() {
    std::raise(SIGBUS);
}

void TrapAsFromItself() {
    ::kill(::getpid(), SIGTRAP);
}

void ReadPastTheEndOfAMappedFile() {
    char name[] = "/tmp/quillmere-fault-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        return;
    }
    ::unlink(name);
    const long page = ::sysconf(_SC_PAGESIZE);
    // An empty file: its first page has no byte behind it.
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(page), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        return;
    }
    // The read goes through a volatile pointer so that the compiler keeps it although nobody uses
    // the value; the access itself raises SIGBUS.
    [[maybe_unused]] const char byte = *static_cast<volatile const char*>(mapped);
    ::munmap(mapped, static_cast<std::size_t>(page));
}

void Breakpoint() {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#elif defined(__aarch64__)
    asm volatile("brk #0");
#endif
}

void RefusedSystemCall() {
    // getppid takes no arguments and changes nothing, so if the filter does not stop it, the
    // function simply returns.
    const long calls[] = {SYS_getppid};
    if (TrapSystemCalls(calls, 1)) {
        ::syscall(SYS_getppid);
    }
}

} // namespace

std::vector<ProgramFault> ProgramFaults() {
    std::vector<ProgramFault> faults{
        {"abort()", SIGABRT, Abort},
        {"raise(SIGBUS)", SIGBUS, RaiseBus},
        {"kill(getpid(), SIGTRAP)", SIGTRAP, TrapAsFromItself},
        {"a read past the end of a mapped file", SIGBUS, ReadPastTheEndOfAMappedFile},
    };
#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
    faults.push_back({"a breakpoint instruction", SIGTRAP, Breakpoint});
#endif
    if (kAuditArch != 0) {
        faults.push_back({"a system call refused by seccomp", SIGSYS, RefusedSystemCall});
    }
    return faults;
}

void PrepareToDieOfAFault() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    rlimit cpu{};
    if (::getrlimit(RLIMIT_CPU, &cpu) == 0) {
        // SIGXCPU after 1 s, which asks a job to stop; SIGKILL after 2 s.
        cpu.rlim_cur = 1;
        // A hard limit is only ever lowered here, which needs no privilege: unlimited or 10 s
        // becomes 2 s, while 1 s stays 1 s.
        cpu.rlim_max = cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max > 2 ? 2 : cpu.rlim_max;
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
}

bool TrapSystemCalls(const long* calls, std::size_t count) {
    constexpr std::size_t kMostCalls = 8;
    if (kAuditArch == 0 || count > kMostCalls) {
        return false;
    }
    // Four opening instructions, two for each call and a final allow: 21 at most, 7 for a single
    // call.
    std::array<sock_filter, 4 + 2 * kMostCalls + 1> program{};
    std::size_t at = 0;
    program[at++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    // Jump counts are relative to the next instruction. The expected architecture skips the allow
    // below; any other one reaches it and passes unfiltered, because call numbers differ between
    // architectures.
    program[at++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0);
    program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    program[at++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    for (std::size_t i = 0; i < count; ++i) {
        // A match falls through to the trap; otherwise the trap is skipped and the next number is
        // compared.
        program[at++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(calls[i]), 0, 1);
        program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP);
    }
    program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_fprog filter{static_cast<unsigned short>(at), program.data()};
    // Without no_new_privs the kernel refuses a filter from an unprivileged process, so this call
    // has to come first.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
