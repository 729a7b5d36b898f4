// Something the user does a little while after a moment the test chooses (a
// cancel request, removing the save folder), from a thread of its own as
// the window's thread or another program would do it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class DelayedAction {
public:
    using Clock = std::chrono::steady_clock;

    DelayedAction(std::chrono::milliseconds delay, std::function<void()> action)
        : m_delay(delay), m_action(std::move(action)) {}
    // Waits for an action still to come.
    ~DelayedAction();

    DelayedAction(const DelayedAction&) = delete;
    DelayedAction& operator=(const DelayedAction&) = delete;

    // Runs the action once the delay has passed; only the first call counts.
    void Start();
    // When the action was done; nothing before that.
    std::optional<Clock::time_point> DoneAt() const;

private:
    const std::chrono::milliseconds m_delay;
    const std::function<void()> m_action;
    mutable std::mutex m_mutex;
    std::optional<Clock::time_point> m_doneAt;
    std::thread m_thread;
};
