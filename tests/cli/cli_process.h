// quillmere-cli run as a child process, as a user's shell runs it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct CliResult {
    int exitStatus = -1; // -1 when the program did not exit normally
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
    // Collects both streams until the program has ended.
    CliResult Wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

CliResult RunCli(const CliSetup& setup);
