// OPS's fair-use throttling: the X-Throttling-Control header of every answer,
// and the pacing it asks for. The header says, per service, how busy it is
// (green, yellow, red, black) and how many requests a rolling minute it
// takes (LIMIT). The servers behind OPS do not share their counts, so the
// pacer keeps to the lowest limit seen in the last minute, spreads the
// requests evenly while a service is red, waits out Retry-After while it is
// black (or paused otherwise), and asks for no wait at all when nothing
// calls for one. The minute of a request counts from when its answer came,
// not from when it went out: the server saw it in between, so that however
// long the way, the server never sees more than LIMIT in its own minute. It
// is given the time by its caller and never sleeps itself, so that it is
// tested without waiting.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The services that count OPS's requests: inquiries count against
// retrieval, pages against images.
inline constexpr char kOpsRetrieval[] = "retrieval";
inline constexpr char kOpsImages[] = "images";

enum class OpsColour { Green, Yellow, Red, Black };

struct OpsServiceLoad {
    std::string service; // "images"
    OpsColour colour = OpsColour::Green;
    int limit = 0; // requests a rolling minute
};

struct OpsThrottling {
    std::string state; // "idle", "busy", "overloaded"
    std::vector<OpsServiceLoad> services;
};

// Reads "STATE (SERVICE=COLOUR:LIMIT, ...)". The services may come in any
// order; a value that holds the header twice is read by its first group.
// Entries that do not read are passed over; nothing when none reads.
[[nodiscard]] std::optional<OpsThrottling> ReadThrottlingControl(std::string_view value);

class OpsPacer {
public:
    using Clock = std::chrono::steady_clock;

    // The rolling window the limits count in.
    static constexpr std::chrono::seconds kWindow{60};
    // The wait for a service that is black without saying for how long.
    static constexpr std::chrono::seconds kBlackWithoutRetryAfter{60};
    // The longest pause, whatever OPS asks for.
    static constexpr std::chrono::minutes kLongestPause{15};

    // How long to wait at now before the next request to service.
    [[nodiscard]] Clock::duration WaitBefore(std::string_view service, Clock::time_point now) const;
    // Of that wait, what a pause asks for (zero when none does).
    [[nodiscard]] Clock::duration PauseLeft(std::string_view service, Clock::time_point now) const;

    // The answer to a request to service came at now (or the request ended
    // without one), with the throttling header (nothing when it had none or
    // it did not read) and Retry-After in milliseconds, as OPS gives it
    // (nothing when absent): every service the header shows black is paused
    // for it.
    void Record(std::string_view service, const std::optional<OpsThrottling>& throttling,
                std::optional<std::chrono::milliseconds> retryAfter, Clock::time_point now);
    // No request to service for wait from now (at most kLongestPause).
    void Suspend(std::string_view service, std::chrono::milliseconds wait, Clock::time_point now);

private:
    struct ServiceState {
        std::deque<Clock::time_point> answered;               // within the last window
        std::deque<std::pair<Clock::time_point, int>> limits; // seen within the last window
        OpsColour colour = OpsColour::Green;                  // the last one seen
        Clock::time_point colourSeen{};
        Clock::time_point suspendedUntil{};
    };

    static void Prune(ServiceState& state, Clock::time_point now);
    ServiceState& StateOf(std::string_view service);

    std::map<std::string, ServiceState, std::less<>> m_services;
};
