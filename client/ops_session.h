// The requests to the EPO's Open Patent Services for the whole process: the
// access token, asked for once and kept until shortly before it runs out,
// and each data call with it, paced as OPS's throttling header asks and sent
// again as OpsResendBudget decides: with a new token when OPS refuses the
// one sent, after the pause OPS asks for (shown on the status line), after a
// wait when OPS is busy or the answer came wrong, on a new connection when a
// kept one never answered. Every request is an Exchange for the current job
// g_pJob (its proxy, the limits, the cancel and the trace, which never holds
// a header or a body).
#pragma once

#include "client/exchange.h"
#include "client/ops_credentials.h"
#include "client/ops_errors.h"
#include "client/ops_throttling.h"
#include "client/ops_token.h"
#include "engine/job/core_message.h"
#include "engine/job/failure_reason.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kOpsDefaultUrl[] = "https://ops.epo.org/3.2";

struct OpsSettings {
    std::string baseUrl = kOpsDefaultUrl; // without a '/' at its end
    OpsCredentials credentials;
    // Where the user keeps the key and secret, for the message when OPS
    // refuses them: "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET".
    CoreMessage credentialsOrigin;
    // https: the authorities to trust, the system's among them (ca_bundle.h);
    // none: the system's alone.
    std::shared_ptr<const std::string> caBundle;
};

// Why no token could be had.
struct OpsTokenFailure {
    FailureReason reason = FailureReason::NoConnection;
    // "No access token from the EPO: ..."; "Downloading cancelled." after a
    // cancel.
    CoreMessage message;
};

// One data call.
struct OpsRequest {
    std::string_view service; // counted against: kOpsRetrieval, kOpsImages
    std::string resource;     // after base + "/rest-services/"
    std::string accept;
    // The status line while it goes, shown again after a pause.
    CoreMessage status;
    // A page: its answer must be one whole PDF, and its bytes go to the
    // job's transfer observer.
    bool page = false;
};

// What became of one data call.
struct OpsCall {
    // Set: nothing was sent for want of a token.
    std::optional<OpsTokenFailure> tokenFailure;
    // The last answer, or why none came (a cancel, a deadline passed).
    ExchangeAnswer answer;
    // The answer's sort, when one came whole.
    OpsAnswerKind kind = OpsAnswerKind::Failed;
    // A page whose answer came as a success but not as one whole PDF.
    bool notWholePdf = false;

    bool Succeeded() const {
        return !tokenFailure && answer.Received() && kind == OpsAnswerKind::Success && !notWholePdf;
    }
};

class OpsSession {
public:
    using Clock = std::chrono::steady_clock;

    explicit OpsSession(OpsSettings settings) : m_settings(std::move(settings)) {}

    // A token is at hand: the one kept, or a new one asked for now.
    [[nodiscard]] std::optional<OpsTokenFailure> EnsureToken();

    // GET base + "/rest-services/" + the request's resource, with the token
    // and its accept, sent again as OpsResendBudget decides; the call says
    // what became of its last send. A send that cannot go out before
    // deadline, or whose answer has not come whole by then, fails as too
    // slow.
    [[nodiscard]] OpsCall Get(const OpsRequest& request, Clock::time_point deadline);

private:
    // EnsureToken, and the token in token.
    std::optional<OpsTokenFailure> TakeToken(std::string& token);
    // Waits as the pacer asks before a send of request, a pause on the
    // status line and in the trace; false, with answer saying why, after a
    // cancel or when the wait would pass deadline.
    bool WaitForTurn(const OpsRequest& request, Clock::time_point deadline, ExchangeAnswer& answer);

    OpsSettings m_settings;
    OpsTokenKeeper m_keeper;
    OpsPacer m_pacer;
};
