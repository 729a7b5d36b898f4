/*
 * Sleeps towards a fixed steady-clock deadline in slices of at most 20 ms, so changes to the
 * system time do not stretch the wait.
 */
#include "engine/job/cancellable_wait.h"

#include "engine/job/job.h"

#include <algorithm>
#include <thread>

namespace {

// How soon a cancel ends a wait.
constexpr auto kCancelCheck = std::chrono::milliseconds(20);

} // namespace

bool WaitUnlessCancelled(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    // Tested before the deadline, so a pending cancel gives false even for a zero duration.
    while (!g_bCancelRequested) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return true;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, kCancelCheck));
    }
    return false;
}
