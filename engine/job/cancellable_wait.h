// A pause of a job between its requests that a cancel request ends at once.
#pragma once

#include <chrono>

// Waits for duration unless a cancel is requested first (g_bCancelRequested);
// false when it was.
bool WaitUnlessCancelled(std::chrono::milliseconds duration);
