// Fetch limits of a test's own for as long as the guard lives; the ones
// before come back when it goes, so that no other test runs with them.
#pragma once

#include "client/fetch_limits.h"

class ScopedFetchLimits {
public:
    explicit ScopedFetchLimits(const FetchLimits& limits) : m_saved(CurrentFetchLimits()) {
        SetFetchLimits(limits);
    }
    ~ScopedFetchLimits() { SetFetchLimits(m_saved); }

    ScopedFetchLimits(const ScopedFetchLimits&) = delete;
    ScopedFetchLimits& operator=(const ScopedFetchLimits&) = delete;

private:
    FetchLimits m_saved;
};
