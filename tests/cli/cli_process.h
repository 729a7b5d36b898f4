// quillmere-cli run as a child process, as a user's shell runs it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct CliResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    int signal = 0;      // the signal that killed it, or 0
    std::string out;     // standard output
    std::string err;     // standard error (the terminal's output with a terminal)
};

struct CliSetup {
    std::vector<std::string> args;
    std::string workingFolder;    // empty: the test's own
    std::string input;            // standard input
    std::string httpProxy;        // http_proxy of the child, so that nothing leaves loopback
    bool errorOnTerminal = false; // standard error on a pseudo-terminal
    std::string program;          // empty: quillmere-cli as built
    // "NAME=value" entries the child has beyond the test's own environment,
    // of which it never sees the OPS key and secret.
    std::vector<std::string> environment;
    // Runs in the child right before the program starts, its streams in
    // place: to give it others, to drop to an ordinary user, to have it
    // traced. Async-signal-safe calls only.
    std::function<void()> inChild;
};

class CliProcess {
public:
    explicit CliProcess(const CliSetup& setup);
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void Signal(int signal) const;
    pid_t Pid() const { return m_pid; }
    // Reads both streams until standard error holds text, at most for
    // within; whether it came. What was read is part of Wait's result.
    bool WaitForError(const std::string& text, std::chrono::milliseconds within);
    // Collects both streams until the program has ended.
    CliResult Wait();

private:
    // Reads what is there within timeoutMs (-1: until something comes);
    // false once both streams have ended.
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    CliResult m_read; // the streams so far
};

CliResult RunCli(const CliSetup& setup);
