// What OPS's failed answers say: the service's faults (<fault
// xmlns="http://ops.epo.org"><code/><message/></fault>) and the gateway's
// errors (<error><code/><message/></error>, no namespace), and which of them
// the client meets in its own way: a token to renew, a document that does
// not exist, servers short of resources, a pause OPS asks for, the fair-use
// quota.
#pragma once

#include "engine/job/core_message.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct OpsError {
    std::string code;    // "SERVER.EntityNotFound", "400"
    std::string message; // "No results found", "invalid_access_token"
};

// The code and message of a fault or error body; nothing for anything else.
[[nodiscard]] std::optional<OpsError> ReadOpsError(std::string_view body);

enum class OpsAnswerKind {
    Success,            // 2xx
    InvalidToken,       // 400 (or 401) invalid_access_token: renew the token, ask once more
    NotFound,           // 404 SERVER.EntityNotFound or CLIENT.InvalidReference
    ServerBusy,         // 503, or the fault SERVER.LimitedServerResources: pause, ask again
    Paused,             // the service is suspended for a while: wait, ask again
    QuotaExceeded,      // 403 with X-Rejection-Reason: the fair-use quota is used up
    CredentialsRefused, // 401 at the token endpoint: the key or secret is wrong
    Failed,             // any other answer
};

// Sorts an answer by its status, body and X-Rejection-Reason header (empty
// when the answer had none). suspended: its throttling header shows the
// service asked as black.
//
// A pause: the rejection ThrottlingControlQuota (a black service), a
// per-minute quota (AnonymousQuotaPerMinute, any reason ending "PerMinute"),
// the fault CLIENT.RobotDetected, and a failed answer while the service is
// black. A quota that stops the job: only the hourly, weekly and daily ones
// (IndividualQuotaPerHour, RegisteredQuotaPerWeek, AnonymousQuotaPerDay).
// Any other reason is a pause while the service is black, else a failed
// answer.
OpsAnswerKind ClassifyOpsAnswer(long status, std::string_view body,
                                std::string_view rejectionReason, bool suspended = false);

// The fair-use quota named by an X-Rejection-Reason, and when it is worth
// asking again.
struct OpsQuota {
    std::string reason;                          // as the header names it: "IndividualQuotaPerHour"
    MessageId description = MessageId::AnyQuota; // "the hourly quota (about 450 MB an hour)"
    // The rolling window after which the quota has surely recovered; zero
    // when the reason is unknown.
    std::chrono::seconds window{0};
};

[[nodiscard]] OpsQuota ReadOpsQuota(std::string_view rejectionReason);

// The message for the number that the quota stopped: it names the quota
// and says when to try again.
CoreMessage OpsQuotaMessage(const std::string& number, const OpsQuota& quota);

// libcurl's reason (curlError, CURLOPT_ERRORBUFFER) why the EPO's
// certificate could not be verified, for the messages that say so: in plain
// printable characters, without a full stop of its own; empty when nothing
// is left of it.
std::string OpsUntrustedReason(std::string_view curlError);
