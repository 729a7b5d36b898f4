#include "cli/pacing.h"

#include "cli/terminal_window.h"
#include "engine/job/job.h"

#include <algorithm>

std::chrono::milliseconds RetryWaitBefore(int next, std::chrono::milliseconds first) {
    std::chrono::milliseconds wait = std::min(first, kMaxRetryWait);
    // The second try waits first, and each later one doubles it: from 10 s, the fourth waits 40 s
    // unless the cap is lower. Stopping at the cap also keeps the doubling from overflowing.
    for (int tryNumber = 3; tryNumber <= next && wait < kMaxRetryWait; ++tryNumber) {
        wait = std::min(wait * 2, kMaxRetryWait);
    }
    return wait;
}

std::chrono::milliseconds WaitBeforeTry(int next, std::chrono::milliseconds first,
                                        std::chrono::seconds retryAfter) {
    // The longer wait wins, but even retryAfter is cut to the cap.
    return std::min(std::max<std::chrono::milliseconds>(RetryWaitBefore(next, first), retryAfter),
                    std::chrono::milliseconds(kMaxRetryWait));
}

TerminalPacing::TerminalPacing(const PacingSettings& settings, TerminalWindow& terminal)
    : m_settings(settings), m_terminal(terminal) {}

bool TerminalPacing::Needed(const PacingSettings& settings) {
    return settings.tries > 1 || settings.wait.count() > 0;
}

void TerminalPacing::BeforeNumber(const DownloadJob&, int) {
    // A cancel during the pause reaches the number's first request, which
    // then fails as cancelled, as any cancel between numbers does.
    if (m_numberTakenUp && m_settings.wait.count() > 0) {
        WaitUnlessCancelled(m_settings.wait);
    }
    // Set even without a pause, so only the first number skips it.
    m_numberTakenUp = true;
}

bool TerminalPacing::TryAgain(DownloadJob& job, int tries) {
    if (tries >= m_settings.tries || !MayMendOnAnotherTry(job.m_eFailure)) {
        return false;
    }
    m_terminal.ShowJobMessage(job.m_strMessage);
    if (!WaitUnlessCancelled(WaitBeforeTry(tries + 1, m_settings.retryWait, job.m_nRetryAfter))) {
        job.m_strMessage = MessageId::Cancelled;
        return false;
    }
    m_terminal.ShowMessage(job.m_strNumber + " Try " + std::to_string(tries + 1) + " of " +
                           std::to_string(m_settings.tries) + ".");
    return true;
}
