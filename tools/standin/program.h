// What both stand-in programs do around their service: answer a command
// line they cannot use, and end on SIGINT or SIGTERM.
#pragma once

#include <signal.h>

#include <cstdint>
#include <optional>
#include <string>

// An option's value as a decimal number of at most 15 digits; nothing for
// anything else.
[[nodiscard]] std::optional<std::uint64_t> DecimalOption(const std::string& text);

// Prints the reason (an empty error: --help, to standard output) and usage;
// the exit status: 2 for a refused command line, 0 for --help.
int AnswerUnusableOptions(const char* program, const std::string& error, const char* usage);

class StopSignals {
public:
    // Blocks SIGINT and SIGTERM for this thread and every thread started
    // after it, so that only Wait takes them; construct it before any thread
    // starts. A client that goes away must end its connection, not the
    // server: SIGPIPE is ignored.
    StopSignals();

    // Returns once SIGINT or SIGTERM has arrived.
    void Wait() const;

private:
    sigset_t m_signals{};
};
