// Linked into a copy of quillmere-cli for the tests, and nowhere else: the
// stall, silence and speed limits of a minute or ten seconds made a second or
// less, so that a whole job meets them in a test's time. Everything else is
// the program as users run it.
#include "client/fetch_limits.h"

#include <chrono>

namespace {

const bool kShortLimits = [] {
    using namespace std::chrono_literals;
    FetchLimits limits;
    limits.stallTimeout = 1s;
    limits.reusedSilence = 300ms;
    limits.pageTimeout = 3s;
    SetFetchLimits(limits);
    return true;
}();

} // namespace
