// OPS's fair-use throttling: the X-Throttling-Control header of every answer,
// and the pacing it asks for. The header says, per service, how busy it is
// (green, yellow, red, black) and how many requests a rolling minute it
// takes (LIMIT). The servers behind OPS do not share their counts, so the
// pacer keeps to the lowest limit seen in the last minute, spreads the
// requests evenly while a service is red, waits out Retry-After while it is
// black, and asks for no wait at all when nothing calls for one. It is given
// the time by its caller and never sleeps itself, so that it is tested
// without waiting.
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

    // How long to wait at now before the next request to service.
    [[nodiscard]] Clock::duration WaitBefore(std::string_view service, Clock::time_point now) const;

    // A request to service went out at sentAt; its answer came at now with
    // the throttling header (nothing when it had none or it did not read) and
    // Retry-After in milliseconds, as OPS gives it (nothing when absent).
    void Record(std::string_view service, Clock::time_point sentAt,
                const std::optional<OpsThrottling>& throttling,
                std::optional<std::chrono::milliseconds> retryAfter, Clock::time_point now);

private:
    struct ServiceState {
        std::deque<Clock::time_point> sent;                   // within the last window
        std::deque<std::pair<Clock::time_point, int>> limits; // seen within the last window
        OpsColour colour = OpsColour::Green;                  // the last one seen
        Clock::time_point colourSeen{};
        Clock::time_point suspendedUntil{};
    };

    static void Prune(ServiceState& state, Clock::time_point now);

    std::map<std::string, ServiceState, std::less<>> m_services;
};
