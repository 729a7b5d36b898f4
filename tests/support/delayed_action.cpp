/*
 * Runs the action once on its own thread; the mutex guards the thread handle and the finish time.
 */
#include "support/delayed_action.h"

DelayedAction::~DelayedAction() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void DelayedAction::Start() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::thread([this] {
        std::this_thread::sleep_for(m_delay);
        // Held while the action runs, so DoneAt waits for it, and an action calling Start or
        // DoneAt would deadlock.
        std::lock_guard lock(m_mutex);
        m_action();
        m_doneAt = Clock::now();
    });
}

std::optional<DelayedAction::Clock::time_point> DelayedAction::DoneAt() const {
    std::lock_guard lock(m_mutex);
    return m_doneAt;
}
