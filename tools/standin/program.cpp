/*
 * Parses numeric options, reports a command line that cannot be used, and turns SIGINT and SIGTERM
 * into a blocking wait that the main program can end on.
 */
#include "tools/standin/program.h"

#include <pthread.h>

#include <cstdio>

std::optional<std::uint64_t> DecimalOption(const std::string& text) {
    // Fifteen digits always fit 64 bits, so stoull cannot throw; signs and spaces are refused.
    if (text.empty() || text.size() > 15 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoull(text);
}

int AnswerUnusableOptions(const char* program, const std::string& error, const char* usage) {
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    }
    std::fputs(usage, error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
}

StopSignals::StopSignals() {
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGINT);
    sigaddset(&m_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void StopSignals::Wait() const {
    int received = 0;
    sigwait(&m_signals, &received);
}
