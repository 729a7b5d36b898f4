// The requests to the EPO's Open Patent Services for the whole process: the
// access token, asked for once and kept until shortly before it runs out,
// and each data call with it, paced as OPS's throttling header asks, sent
// once more with a new token when OPS refuses the one sent, and again after
// the wait OPS names while the service is suspended. Every request is an
// Exchange for the current job g_pJob (its proxy, the limits, the cancel and
// the trace, which never holds a header or a body).
#pragma once

#include "client/exchange.h"
#include "client/ops_credentials.h"
#include "client/ops_errors.h"
#include "client/ops_throttling.h"
#include "client/ops_token.h"
#include "engine/job/failure_reason.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kOpsDefaultUrl[] = "https://ops.epo.org/3.2";

struct OpsSettings {
    std::string baseUrl = kOpsDefaultUrl; // without a '/' at its end
    OpsCredentials credentials;
    // Where the user keeps the key and secret, for the message when OPS
    // refuses them: "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET".
    std::string credentialsOrigin;
    std::string caFile; // https: the authorities to trust; empty: the system's
};

// Why no token could be had.
struct OpsTokenFailure {
    FailureReason reason = FailureReason::NoConnection;
    // "No access token from the EPO: ..."; kMsgCancelled after a cancel.
    std::string message;
};

// What became of one data call.
struct OpsCall {
    // Set: nothing was sent for want of a token.
    std::optional<OpsTokenFailure> tokenFailure;
    // The last answer, or why none came (a cancel, a deadline passed).
    ExchangeAnswer answer;
    // The answer's sort, when one came whole.
    OpsAnswerKind kind = OpsAnswerKind::Failed;

    bool Succeeded() const {
        return !tokenFailure && answer.Received() && kind == OpsAnswerKind::Success;
    }
};

class OpsSession {
public:
    using Clock = std::chrono::steady_clock;

    explicit OpsSession(OpsSettings settings) : m_settings(std::move(settings)) {}

    // A token is at hand: the one kept, or a new one asked for now.
    [[nodiscard]] std::optional<OpsTokenFailure> EnsureToken();

    // GET base + "/rest-services/" + resource, with the token and accept,
    // counted against service (kOpsRetrieval, kOpsImages). A request that
    // cannot go out before deadline fails as too slow. reportsBytes: the
    // body's bytes go to the job's transfer observer.
    [[nodiscard]] OpsCall Get(std::string_view service, const std::string& resource,
                              const std::string& accept, Clock::time_point deadline,
                              bool reportsBytes = false);

private:
    // EnsureToken, and the token in token.
    std::optional<OpsTokenFailure> TakeToken(std::string& token);
    // Waits as the pacer asks before a request to service; false, with
    // answer saying why, after a cancel or when the wait would pass deadline.
    bool WaitForTurn(std::string_view service, Clock::time_point deadline, ExchangeAnswer& answer);

    OpsSettings m_settings;
    OpsTokenKeeper m_keeper;
    OpsPacer m_pacer;
};
