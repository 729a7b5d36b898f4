/*
 * Keeps one process-wide FetchLimits behind a mutex; readers get a copy, so a later change leaves
 * limits already taken alone.
 */
#include "client/fetch_limits.h"

#include <mutex>

namespace {

std::mutex& LimitsMutex() {
    static std::mutex mutex;
    return mutex;
}

FetchLimits& Limits() {
    static FetchLimits limits;
    return limits;
}

} // namespace

FetchLimits CurrentFetchLimits() {
    std::lock_guard lock(LimitsMutex());
    return Limits();
}

void SetFetchLimits(const FetchLimits& limits) {
    std::lock_guard lock(LimitsMutex());
    Limits() = limits;
}
