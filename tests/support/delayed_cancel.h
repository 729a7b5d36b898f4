// Sets the cancel flag from another thread after a delay, as the window does
// when the user presses Cancel during a request.
#pragma once

#include "engine/job/job.h"

#include <chrono>
#include <thread>

class DelayedCancel {
public:
    explicit DelayedCancel(std::chrono::milliseconds delay)
        : m_thread([delay] {
              std::this_thread::sleep_for(delay);
              g_bCancelRequested = true;
          }) {}
    ~DelayedCancel() { m_thread.join(); }
    DelayedCancel(const DelayedCancel&) = delete;
    DelayedCancel& operator=(const DelayedCancel&) = delete;

private:
    std::thread m_thread;
};
