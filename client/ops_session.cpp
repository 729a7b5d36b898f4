/*
 * Sends token and data requests through Exchange and turns each outcome into a failure with its
 * message or an OpsCall. Get loops: it waits as the pacer asks, takes a token from the keeper or
 * the token endpoint, sends, records the outcome with the pacer, and then returns or goes round
 * again. The keeper and the pacer outlive a call, so a token or a suspension learned in one shapes
 * the next. Recording has to come before the decision to repeat, because the repeat's wait is
 * worked out from it. Nothing here locks that shared state, so calls on one session must not
 * overlap.
 */
#include "client/ops_session.h"

#include "client/fetch_messages.h"
#include "engine/job/cancellable_wait.h"
#include "engine/job/job.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr char kNoToken[] = "No access token from the EPO";

// Sends while OPS says the service is suspended (black), each time after
// the wait it names: at most this many requests in all.
constexpr int kMaxSuspendedSends = 3;

// A text of the server's, cut to plain printable characters for a message.
std::string Printable(std::string_view text) {
    // Bytes outside 0x20 to 0x7E are dropped, not replaced, so a UTF-8 letter vanishes whole:
    // "Zürich" becomes "Zrich". The limit of 100 counts bytes before the dropping.
    std::string plain;
    for (const char c : text.substr(0, 100)) {
        if (c >= 0x20 && c < 0x7F) {
            plain += c;
        }
    }
    return plain;
}

// Stands in for Exchange's answer when WaitForTurn gives up before anything is sent.
ExchangeAnswer NoAnswer(FailureReason reason, std::string message) {
    ExchangeAnswer answer;
    answer.failure = reason;
    answer.message = std::move(message);
    return answer;
}

// OPS gives Retry-After in milliseconds; bounded as every wait a server asks
// for is.
std::optional<std::chrono::milliseconds> RetryAfterMs(const ExchangeAnswer& answer) {
    const std::optional<std::string> value = answer.Header("Retry-After");
    long long ms = 0;
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const char* end = value->data() + value->size();
    // The whole value must be digits: "1500" is 1.5 seconds, while "1500 ms", a date or a number
    // too large for long long gives nothing. The pacer then uses its own wait if the service is
    // black.
    const auto [stop, error] = std::from_chars(value->data(), end, ms);
    if (error != std::errc() || stop != end || ms < 0) {
        return std::nullopt;
    }
    return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(ms), kMaxRetryAfter);
}

// The header lists several services, and only the one asked for counts here: black for images does
// not hold up a retrieval request. Without a header nothing counts as suspended.
bool Suspended(const std::optional<OpsThrottling>& throttling, std::string_view service) {
    return throttling && std::any_of(throttling->services.begin(), throttling->services.end(),
                                     [&](const OpsServiceLoad& load) {
                                         return load.service == service &&
                                                load.colour == OpsColour::Black;
                                     });
}

} // namespace

std::optional<OpsTokenFailure> OpsSession::EnsureToken() {
    // The text is thrown away, but TakeToken has left the token with the keeper, where the next
    // Get finds it.
    std::string unused;
    return TakeToken(unused);
}

// Nothing returned means success. On a failure token is left as the caller passed it.
std::optional<OpsTokenFailure> OpsSession::TakeToken(std::string& token) {
    if (std::optional<std::string> kept = m_keeper.TokenAt(Clock::now())) {
        token = std::move(*kept);
        return std::nullopt;
    }
    ExchangeRequest request;
    request.verb = "POST";
    request.url = m_settings.baseUrl + "/auth/accesstoken";
    request.headers = {"Authorization: " + OpsBasicAuthorization(m_settings.credentials),
                       "Content-Type: application/x-www-form-urlencoded",
                       "Accept: application/json"};
    request.body = "grant_type=client_credentials";
    request.caFile = m_settings.caFile;
    // The token's life counts from the request, so that it is renewed in time
    // however long the answer took.
    const Clock::time_point sentAt = Clock::now();
    const ExchangeAnswer answer = Exchange(request);
    // Checked before the general case, so that a cancel carries its plain message without the "No
    // access token" opening.
    if (answer.failure == FailureReason::Cancelled) {
        return OpsTokenFailure{FailureReason::Cancelled, kMsgCancelled};
    }
    if (!answer.Received()) {
        return OpsTokenFailure{answer.failure, std::string(kNoToken) + ":" + answer.message};
    }
    const std::string rejection = answer.Header("X-Rejection-Reason").value_or("");
    switch (ClassifyOpsAnswer(answer.status, answer.body, rejection)) {
    case OpsAnswerKind::Success:
        if (std::optional<OpsToken> received = ReadTokenAnswer(answer.body)) {
            // Copied before the move in the next statement takes the text out of received.
            token = received->accessToken;
            m_keeper.Keep(std::move(*received), sentAt);
            return std::nullopt;
        }
        return OpsTokenFailure{FailureReason::Unreadable,
                               std::string(kNoToken) + ": its answer holds no token."};
    case OpsAnswerKind::CredentialsRefused: {
        const std::optional<OpsError> error = ReadOpsError(answer.body);
        // The server's words go into a message for the user, hence Printable. When nothing is left
        // of them, the brackets are left out too.
        const std::string said = error ? Printable(error->message) : std::string();
        return OpsTokenFailure{FailureReason::KeyRefused,
                               std::string(kNoToken) + ": the key or secret was refused" +
                                   (said.empty() ? "" : " (" + said + ")") + "; check " +
                                   m_settings.credentialsOrigin + "."};
    }
    case OpsAnswerKind::QuotaExceeded:
        return OpsTokenFailure{FailureReason::QuotaUsedUp, std::string(kNoToken) + ": " +
                                                               ReadOpsQuota(rejection).description +
                                                               " is used up."};
    default:
        // A 503 becomes ServerStatus and a 404 PageCheck; an answer sorted as an invalid token
        // also ends up here.
        return OpsTokenFailure{answer.status >= 500 ? FailureReason::ServerStatus
                                                    : FailureReason::PageCheck,
                               std::string(kNoToken) + ": its token service answered " +
                                   std::to_string(answer.status) + "."};
    }
}

bool OpsSession::WaitForTurn(std::string_view service, Clock::time_point deadline,
                             ExchangeAnswer& answer) {
    const Clock::time_point now = Clock::now();
    const Clock::duration wait = m_pacer.WaitBefore(service, now);
    // Fails at once instead of sleeping towards a deadline it cannot meet: with 10 seconds left
    // and a wait of 60, nothing is gained by waiting. A deadline already reached fails here even
    // when the wait is zero.
    if (now + wait >= deadline) {
        answer = NoAnswer(FailureReason::TooSlow, kMsgConnectFailed);
        return false;
    }
    // No pause at all when nothing asks for one.
    if (wait > Clock::duration::zero() &&
        !WaitUnlessCancelled(std::chrono::ceil<std::chrono::milliseconds>(wait))) {
        answer = NoAnswer(FailureReason::Cancelled, kMsgCancelled);
        return false;
    }
    return true;
}

OpsCall OpsSession::Get(std::string_view service, const std::string& resource,
                        const std::string& accept, Clock::time_point deadline, bool reportsBytes) {
    OpsCall call;
    bool renewed = false;
    // Three sends at most while suspended, but a token renewal is not held to that limit: black,
    // black, then a refused token still leads to a fourth send, which is the last.
    for (int sends = 1;; ++sends) {
        // The wait comes before the token is taken, so that a token falling due during a long wait
        // is renewed instead of sent.
        if (!WaitForTurn(service, deadline, call.answer)) {
            return call;
        }
        std::string token;
        // The assignment is meant. In a later round answer still holds the previous reply, so a
        // caller must look at tokenFailure first.
        if ((call.tokenFailure = TakeToken(token))) {
            return call;
        }
        ExchangeRequest request;
        request.url = m_settings.baseUrl + "/rest-services/" + resource;
        request.headers = {"Accept: " + accept, "Authorization: Bearer " + token};
        request.caFile = m_settings.caFile;
        request.reportsBytes = reportsBytes;
        const Clock::time_point sentAt = Clock::now();
        call.answer = Exchange(request);

        std::optional<OpsThrottling> throttling;
        if (call.answer.Received()) {
            if (const std::optional<std::string> value =
                    call.answer.Header("X-Throttling-Control")) {
                throttling = ReadThrottlingControl(*value);
            }
        }
        // Recorded even when no answer came, so that the request still takes its place in the
        // window. Retry-After counts from the time after the exchange, not from sentAt.
        m_pacer.Record(service, sentAt, throttling, RetryAfterMs(call.answer), Clock::now());
        if (!call.answer.Received()) {
            return call;
        }
        call.kind = ClassifyOpsAnswer(call.answer.status, call.answer.body,
                                      call.answer.Header("X-Rejection-Reason").value_or(""));
        // Once: a token that OPS refuses although it was still young.
        if (call.kind == OpsAnswerKind::InvalidToken && !renewed) {
            // Without this TakeToken would hand out the same refused token again.
            m_keeper.Forget();
            renewed = true;
            continue;
        }
        // A success is kept even if its header says black, and a used-up quota keeps its kind,
        // because waiting out a suspension does not bring the quota back.
        if (call.kind != OpsAnswerKind::Success && call.kind != OpsAnswerKind::QuotaExceeded &&
            Suspended(throttling, service)) {
            // The pacer waits out the suspension before the next send.
            call.kind = OpsAnswerKind::ServerBusy;
            if (sends < kMaxSuspendedSends) {
                continue;
            }
        }
        return call;
    }
}
