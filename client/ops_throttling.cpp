/*
 * Turns a throttling header's text into per-service colours and limits, and works out from them
 * how long the next request must wait. ReadThrottlingControl cuts the value into entries; the
 * caller passes its result to OpsPacer::Record after an answer, and asks WaitBefore ahead of the
 * next request. Both work on one state per service: times of answers, limits seen, last colour and
 * end of pause. Times must not run backwards from call to call, since the queues are read and
 * pruned as sorted, oldest first.
 */
#include "client/ops_throttling.h"

#include <algorithm>
#include <charconv>

namespace {

// More requests a minute than OPS grants any service; a larger limit is
// taken as this one, so that the window's bookkeeping stays small.
constexpr int kMaxLimit = 100000;

// The result points into text's own characters. Blank text is caught first, because substr would
// throw on npos.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The match is exact and in lower case: "Green" gives nothing, and ReadEntry then drops the whole
// entry.
std::optional<OpsColour> ColourOf(std::string_view text) {
    if (text == "green") {
        return OpsColour::Green;
    }
    if (text == "yellow") {
        return OpsColour::Yellow;
    }
    if (text == "red") {
        return OpsColour::Red;
    }
    if (text == "black") {
        return OpsColour::Black;
    }
    return std::nullopt;
}

std::optional<OpsServiceLoad> ReadEntry(std::string_view entry) {
    const std::size_t equals = entry.find('=');
    // Searching from the '=' on keeps the length colon - equals - 1 below from wrapping round when
    // a ':' stands earlier.
    const std::size_t colon = entry.find(':', equals == std::string_view::npos ? 0 : equals);
    if (equals == std::string_view::npos || colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view service = Trimmed(entry.substr(0, equals));
    const std::optional<OpsColour> colour =
        ColourOf(Trimmed(entry.substr(equals + 1, colon - equals - 1)));
    const std::string_view limitText = Trimmed(entry.substr(colon + 1));
    int limit = 0;
    const char* end = limitText.data() + limitText.size();
    // from_chars takes a minus sign and stops at the first non-digit, hence the checks on limit <
    // 0 and stop != end: "200x" is refused, as is a number too large for int.
    const auto [stop, error] = std::from_chars(limitText.data(), end, limit);
    // A black service is shown with the limit 0.
    if (service.empty() || !colour || limitText.empty() || error != std::errc() || stop != end ||
        limit < 0) {
        return std::nullopt;
    }
    return OpsServiceLoad{std::string(service), *colour, std::min(limit, kMaxLimit)};
}

} // namespace

std::optional<OpsThrottling> ReadThrottlingControl(std::string_view value) {
    const std::size_t open = value.find('(');
    const std::size_t close = value.find(')', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::nullopt;
    }
    OpsThrottling throttling;
    throttling.state = std::string(Trimmed(value.substr(0, open)));
    std::string_view group = value.substr(open + 1, close - open - 1);
    while (!group.empty()) {
        const std::size_t comma = std::min(group.find(','), group.size());
        if (std::optional<OpsServiceLoad> load = ReadEntry(group.substr(0, comma))) {
            throttling.services.push_back(std::move(*load));
        }
        // The last entry has no comma, so the step is capped at what is left; remove_prefix must
        // not go past the end.
        group.remove_prefix(std::min(comma + 1, group.size()));
    }
    if (throttling.services.empty()) {
        return std::nullopt;
    }
    return throttling;
}

// A time exactly kWindow old goes too, matching the strict comparison with start in WaitBefore.
void OpsPacer::Prune(ServiceState& state, Clock::time_point now) {
    const Clock::time_point start = now - kWindow;
    while (!state.answered.empty() && state.answered.front() <= start) {
        state.answered.pop_front();
    }
    while (!state.limits.empty() && state.limits.front().first <= start) {
        state.limits.pop_front();
    }
}

// Being const, this cannot prune, so it skips outdated entries itself. The latest of the pause's
// end, the full window's and the red spacing's decides.
OpsPacer::Clock::duration OpsPacer::WaitBefore(std::string_view service,
                                               Clock::time_point now) const {
    const auto found = m_services.find(service);
    if (found == m_services.end()) {
        return Clock::duration::zero();
    }
    const ServiceState& state = found->second;
    const Clock::time_point start = now - kWindow;
    Clock::time_point until = state.suspendedUntil;

    // 0 stands for no limit seen in the window; Record stores only positive ones, so the two
    // cannot be confused.
    int limit = 0;
    for (const auto& [seen, seenLimit] : state.limits) {
        if (seen > start) {
            limit = limit == 0 ? seenLimit : std::min(limit, seenLimit);
        }
    }
    if (limit > 0) {
        const auto inWindow =
            std::find_if(state.answered.begin(), state.answered.end(),
                         [&](Clock::time_point answered) { return answered > start; });
        const auto count = state.answered.end() - inWindow;
        // With limit 3, answers at 10, 20, 30 and 40 s and now at 50 s, the third from the end is
        // 20 s, so the wait runs to 80 s. By then only 30 and 40 s still count.
        if (count >= limit) {
            // Until the oldest of the last `limit` requests leaves the window.
            until = std::max(until, *(state.answered.end() - limit) + kWindow);
        }
        // Red spaces requests kWindow / limit after the last answer: 2 s at limit 30. The cast
        // comes before the division because whole seconds would make 60 / 100 zero.
        if (state.colour == OpsColour::Red && state.colourSeen > start && !state.answered.empty()) {
            until =
                std::max(until, state.answered.back() +
                                    std::chrono::duration_cast<Clock::duration>(kWindow) / limit);
        }
    }
    return until > now ? until - now : Clock::duration::zero();
}

OpsPacer::Clock::duration OpsPacer::PauseLeft(std::string_view service,
                                              Clock::time_point now) const {
    const auto found = m_services.find(service);
    if (found == m_services.end() || found->second.suspendedUntil <= now) {
        return Clock::duration::zero();
    }
    return found->second.suspendedUntil - now;
}

// Creates the state on first use. References into a std::map survive later insertions, so Record
// can hold one while Suspend calls this again.
OpsPacer::ServiceState& OpsPacer::StateOf(std::string_view service) {
    auto found = m_services.find(service);
    if (found == m_services.end()) {
        found = m_services.emplace(std::string(service), ServiceState{}).first;
    }
    return found->second;
}

// The answer counts against service even without a header, while the header's entries update every
// service they name. With no black entry, retryAfter pauses nothing here.
void OpsPacer::Record(std::string_view service, const std::optional<OpsThrottling>& throttling,
                      std::optional<std::chrono::milliseconds> retryAfter, Clock::time_point now) {
    StateOf(service).answered.push_back(now);
    if (throttling) {
        for (const OpsServiceLoad& load : throttling->services) {
            ServiceState& state = StateOf(load.service);
            // A black service's limit of 0 is no count: the pause rules it.
            if (load.limit > 0) {
                state.limits.emplace_back(now, load.limit);
            }
            state.colour = load.colour;
            state.colourSeen = now;
            if (load.colour == OpsColour::Black) {
                Suspend(load.service, retryAfter.value_or(kBlackWithoutRetryAfter), now);
            }
        }
    }
    // All services are pruned, not just those this answer touched, so that the queues of idle ones
    // shrink too.
    for (auto& [name, state] : m_services) {
        Prune(state, now);
        // Only the newest `limit` requests can matter to a wait.
        while (state.answered.size() > static_cast<std::size_t>(kMaxLimit)) {
            state.answered.pop_front();
        }
    }
}

void OpsPacer::Suspend(std::string_view service, std::chrono::milliseconds wait,
                       Clock::time_point now) {
    ServiceState& state = StateOf(service);
    // A pause is never shortened: with 5 minutes left, a new wait of 10 s changes nothing. A wait
    // of 20 minutes is cut to 15.
    state.suspendedUntil =
        std::max(state.suspendedUntil, now + std::min<Clock::duration>(wait, kLongestPause));
}
