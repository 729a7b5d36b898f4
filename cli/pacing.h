// Further tries of a number that failed on the way (the network or the
// service), and pauses between numbers, for a job run from the terminal.
#pragma once

#include "engine/job/cancellable_wait.h"
#include "engine/job/job_pacing.h"

#include <chrono>
#include <string>

class TerminalWindow;

struct PacingSettings {
    int tries = 1;                               // tries of a number in all
    std::chrono::milliseconds retryWait{10'000}; // before the second try
    std::chrono::milliseconds wait{0};           // before each number but the first
};

// The longest wait before a try, however often the wait has doubled.
inline constexpr std::chrono::milliseconds kMaxRetryWait = std::chrono::minutes(5);

// The wait before try `next` (2 or more): the first wait, doubled for each try
// after the second, never more than kMaxRetryWait.
std::chrono::milliseconds RetryWaitBefore(int next, std::chrono::milliseconds first);

// The wait before try `next`: RetryWaitBefore, or what the failed answer's
// Retry-After asked for when that is longer (at most kMaxRetryWait).
std::chrono::milliseconds WaitBeforeTry(int next, std::chrono::milliseconds first,
                                        std::chrono::seconds retryAfter);

class TerminalPacing final : public JobPacing {
public:
    TerminalPacing(const PacingSettings& settings, TerminalWindow& terminal);

    // Whether a job needs pacing at all: without it the job is the plain one.
    static bool Needed(const PacingSettings& settings);

    void BeforeNumber(const DownloadJob& job, int index) override;
    // Shows the failed try's message, waits, and says "<number> Try 2 of 3."
    // before the next try. A cancel during the wait ends the number as
    // cancelled.
    bool TryAgain(DownloadJob& job, int tries) override;

private:
    PacingSettings m_settings;
    TerminalWindow& m_terminal;
    bool m_numberTakenUp = false; // across all the jobs of a run
};
