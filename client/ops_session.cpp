/*
 * Takes one data call through a loop: wait for the pacer, take a token, send, sort the answer,
 * then return it or go round again. The kept token and the pacer's record outlive a call, so what
 * one answer says shapes the sends of later ones. TroubleOf names the cause of a failed send, and
 * OpsResendBudget alone decides whether that cause earns another. The token's own request goes out
 * from TakeToken, past the pacer and with a budget of its own. Get dereferences g_pJob, which must
 * therefore point to the current job.
 */
#include "client/ops_session.h"

#include "client/ops_resend.h"
#include "client/retry_after.h"
#include "client/trace.h"
#include "engine/job/cancellable_wait.h"
#include "engine/job/job.h"
#include "files/whole_pdf.h"

#include <algorithm>
#include <ctime>

namespace {

// A text of the server's, cut to plain printable characters for a message.
std::string Printable(std::string_view text) {
    std::string plain;
    // The cut counts bytes before the filter, so the result may be shorter than 100. Line breaks
    // and every byte of a multibyte character are dropped, whether char is signed or not.
    for (const char c : text.substr(0, 100)) {
        if (c >= 0x20 && c < 0x7F) {
            plain += c;
        }
    }
    return plain;
}

ExchangeAnswer NoAnswer(FailureReason reason, MessageId message) {
    ExchangeAnswer answer;
    answer.failure = reason;
    answer.message = message;
    return answer;
}

// Starts from an empty OpsCall, so that nothing of an earlier send's answer or its sort reaches
// the caller.
OpsCall NoCall(FailureReason reason, MessageId message) {
    OpsCall call;
    call.answer = NoAnswer(reason, message);
    return call;
}

// OPS gives Retry-After in milliseconds; a pause is bounded.
std::optional<std::chrono::milliseconds> RetryAfterOf(const ExchangeAnswer& answer) {
    if (!answer.Received()) {
        return std::nullopt;
    }
    return RetryAfterMilliseconds(answer.Header("Retry-After").value_or(""), std::time(nullptr),
                                  OpsPacer::kLongestPause);
}

bool Suspended(const std::optional<OpsThrottling>& throttling, std::string_view service) {
    // Only black for the service asked for counts; black for another service, or an answer without
    // a throttling reading, does not suspend this one.
    return throttling && std::any_of(throttling->services.begin(), throttling->services.end(),
                                     [&](const OpsServiceLoad& load) {
                                         return load.service == service &&
                                                load.colour == OpsColour::Black;
                                     });
}

// What kept the send of request from bringing what it asked for, when it is
// something a further send may get past; the answer's sort into call.
std::optional<OpsTrouble> TroubleOf(const OpsRequest& request,
                                    const std::optional<OpsThrottling>& throttling, OpsCall& call) {
    const ExchangeAnswer& answer = call.answer;
    if (!answer.Received()) {
        // Tested before the failure reason, so that a silent kept connection leads to a new
        // connection and not to the wait for a busy server.
        if (answer.silentOnKeptConnection) {
            return OpsTrouble::SilentConnection;
        }
        // Cut short or dropped on the way; a cancel or a passed deadline is
        // no trouble to send again for.
        return answer.failure == FailureReason::NoConnection
                   ? std::optional<OpsTrouble>(OpsTrouble::Busy)
                   : std::nullopt;
    }
    call.kind = ClassifyOpsAnswer(answer.status, answer.body,
                                  answer.Header("X-Rejection-Reason").value_or(""),
                                  Suspended(throttling, request.service));
    switch (call.kind) {
    case OpsAnswerKind::InvalidToken:
        return OpsTrouble::RefusedToken;
    case OpsAnswerKind::Paused:
        return OpsTrouble::Pause;
    case OpsAnswerKind::ServerBusy:
        return OpsTrouble::Busy;
    case OpsAnswerKind::Success:
        // The kind stays Success for a broken page; notWholePdf alone makes Succeeded() false. An
        // answer to a request that is not a page, such as the inquiry's XML, skips the check.
        call.notWholePdf = request.page && !IsWholePdf(answer.body, answer.body);
        return call.notWholePdf ? std::optional<OpsTrouble>(OpsTrouble::Busy) : std::nullopt;
    default:
        // No trouble does not mean success: a "not found" also ends here, since asking again would
        // not change it, and the caller tells the two apart by Succeeded().
        return std::nullopt;
    }
}

// The token's request: sent again only on a new connection when a kept one
// never answered; any other trouble of it ends the job.
ExchangeAnswer ExchangeToken(ExchangeRequest request) {
    OpsResendBudget budget;
    for (;;) {
        ExchangeAnswer answer = Exchange(request);
        // The budget is charged only when the connection was silent. No other cause draws on it,
        // so the bound is the seven sends in all; the last silent answer is then returned as it
        // is.
        if (!answer.silentOnKeptConnection || !budget.After(OpsTrouble::SilentConnection).again) {
            return answer;
        }
        TraceConnection("* sending again on a new connection");
        request.freshConnection = true;
    }
}

} // namespace

std::optional<OpsTokenFailure> OpsSession::EnsureToken() {
    std::string unused;
    return TakeToken(unused);
}

std::optional<OpsTokenFailure> OpsSession::TakeToken(std::string& token) {
    // A kept token costs no request. The parameter token is written only where nullopt is
    // returned, so after a failure it must not be used.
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
    request.caBundle = m_settings.caBundle;
    // The token's life counts from the request, so that it is renewed in time
    // however long the answer took.
    const Clock::time_point sentAt = Clock::now();
    const ExchangeAnswer answer = ExchangeToken(request);
    // Cancelled and untrusted have messages of their own and are picked out before the general
    // case of no answer.
    if (answer.failure == FailureReason::Cancelled) {
        return OpsTokenFailure{FailureReason::Cancelled, MessageId::Cancelled};
    }
    if (answer.failure == FailureReason::Untrusted) {
        const std::string reason = OpsUntrustedReason(answer.curlError);
        return OpsTokenFailure{FailureReason::Untrusted,
                               reason.empty() ? CoreMessage(MessageId::NoTokenUntrustedBare)
                                              : CoreMessage(MessageId::NoTokenUntrusted, {reason})};
    }
    if (!answer.Received()) {
        return OpsTokenFailure{answer.failure, {MessageId::NoTokenNoAnswer, {answer.message}}};
    }
    const std::string rejection = answer.Header("X-Rejection-Reason").value_or("");
    switch (ClassifyOpsAnswer(answer.status, answer.body, rejection)) {
    case OpsAnswerKind::Success:
        if (std::optional<OpsToken> received = ReadTokenAnswer(answer.body)) {
            // Copied before the next line moves the whole OpsToken into the keeper, after which
            // its text can no longer be relied on.
            token = received->accessToken;
            m_keeper.Keep(std::move(*received), sentAt);
            return std::nullopt;
        }
        return OpsTokenFailure{FailureReason::Unreadable, MessageId::NoTokenInAnswer};
    case OpsAnswerKind::CredentialsRefused: {
        const std::optional<OpsError> error = ReadOpsError(answer.body);
        // Empty when the body holds no readable error or nothing printable; the message then
        // leaves out the quotation.
        const std::string said = error ? Printable(error->message) : std::string();
        return OpsTokenFailure{
            FailureReason::KeyRefused,
            said.empty() ? CoreMessage(MessageId::NoTokenKeyRefused, {m_settings.credentialsOrigin})
                         : CoreMessage(MessageId::NoTokenKeyRefusedSaying,
                                       {said, m_settings.credentialsOrigin})};
    }
    case OpsAnswerKind::QuotaExceeded:
        return OpsTokenFailure{FailureReason::QuotaUsedUp,
                               {MessageId::NoTokenQuota, {ReadOpsQuota(rejection).description}}};
    default:
        // Busy and paused answers land here too, as the token's request is not repeated for them:
        // a 503 gives ServerStatus, a 400 gives PageCheck.
        return OpsTokenFailure{answer.status >= 500 ? FailureReason::ServerStatus
                                                    : FailureReason::PageCheck,
                               {MessageId::NoTokenStatus, {std::to_string(answer.status)}}};
    }
}

bool OpsSession::WaitForTurn(const OpsRequest& request, Clock::time_point deadline,
                             ExchangeAnswer& answer) {
    const DownloadJob& job = *g_pJob;
    const Clock::time_point now = Clock::now();
    const Clock::duration wait = m_pacer.WaitBefore(request.service, now);
    // Fails at once instead of sleeping towards a send that could not go out: with 5 s left, a 60
    // s pause ends the call now. A deadline already passed is caught here even when the wait is
    // zero.
    if (now + wait >= deadline) {
        answer = NoAnswer(FailureReason::TooSlow, MessageId::ConnectFailed);
        return false;
    }
    // No pause at all when nothing asks for one.
    if (wait <= Clock::duration::zero()) {
        return true;
    }
    // The pacer may ask for a wait without a pause; such a wait leaves the status line and the
    // trace alone.
    const bool pause = m_pacer.PauseLeft(request.service, now) > Clock::duration::zero();
    if (pause) {
        // Rounded up, so 1.2 s left shows as 2 and a pause never shows as 0.
        const CoreMessage shown{
            MessageId::PauseStatus,
            {std::to_string(std::chrono::ceil<std::chrono::seconds>(wait).count())}};
        SetJobStatus(job, shown);
        TraceNote(shown);
    }
    // Rounded up to whole milliseconds, so that the send does not go out before its turn.
    if (!WaitUnlessCancelled(std::chrono::ceil<std::chrono::milliseconds>(wait))) {
        answer = NoAnswer(FailureReason::Cancelled, MessageId::Cancelled);
        return false;
    }
    if (pause) {
        SetJobStatus(job, request.status);
    }
    return true;
}

OpsCall OpsSession::Get(const OpsRequest& request, Clock::time_point deadline) {
    const DownloadJob& job = *g_pJob;
    OpsResendBudget budget;
    bool newConnection = false;
    for (;;) {
        // A new call for each round, so that the token failure, sort and PDF mark of one send do
        // not carry over to the next.
        OpsCall call;
        if (!WaitForTurn(request, deadline, call.answer)) {
            return call;
        }
        std::string token;
        // The assignment is meant: the failure is kept in the call and tested at once. The token
        // is taken after the wait, since a kept one may run out during a long pause.
        if ((call.tokenFailure = TakeToken(token))) {
            return call;
        }
        ExchangeRequest exchange;
        exchange.url = m_settings.baseUrl + "/rest-services/" + request.resource;
        exchange.headers = {"Accept: " + request.accept, "Authorization: Bearer " + token};
        exchange.caBundle = m_settings.caBundle;
        exchange.reportsBytes = request.page;
        exchange.freshConnection = newConnection;
        // --max-time bounds the transfer in progress too, not only the
        // requests still to come.
        if (deadline != Clock::time_point::max()) {
            // The clock is read again because asking for a token may have used up the time
            // WaitForTurn found left.
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                return NoCall(FailureReason::TooSlow, MessageId::ConnectFailed);
            }
            // Rounding up gives 1 ms when 0.3 ms is left, not 0.
            exchange.timeout =
                std::max(std::chrono::milliseconds(1),
                         std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        }
        call.answer = Exchange(exchange);
        // The minute of a request counts from here: the server has seen it.
        const Clock::time_point answered = Clock::now();

        std::optional<OpsThrottling> throttling;
        if (call.answer.Received()) {
            if (const std::optional<std::string> value =
                    call.answer.Header("X-Throttling-Control")) {
                throttling = ReadThrottlingControl(*value);
            }
        }
        const std::optional<std::chrono::milliseconds> retryAfter = RetryAfterOf(call.answer);
        // Done for every send, failed ones included, and before the sort, so that an answer that
        // ends this call still paces the next.
        m_pacer.Record(request.service, throttling, retryAfter, answered);
        const std::optional<OpsTrouble> trouble = TroubleOf(request, throttling, call);
        if (!trouble) {
            return call;
        }
        // Otherwise TakeToken would hand out the refused token again. It is forgotten even when
        // the budget allows no further send, so the next call starts with a new one.
        if (*trouble == OpsTrouble::RefusedToken) {
            m_keeper.Forget();
        }
        // Only noted here; the waiting is done by WaitForTurn in the next round, which is why the
        // budget gives no wait for a pause.
        if (*trouble == OpsTrouble::Pause) {
            // The service is black, a robot is suspected, or a per-minute
            // quota is full: a minute unless OPS says how long.
            m_pacer.Suspend(request.service, retryAfter.value_or(OpsPacer::kBlackWithoutRetryAfter),
                            answered);
        }
        const OpsResend resend = budget.After(*trouble);
        if (!resend.again) {
            return call;
        }
        // Set anew after each trouble, so a later send for another cause may use a kept connection
        // again.
        newConnection = resend.newConnection;
        if (newConnection) {
            TraceConnection("* sending again on a new connection");
        }
        // The bytes of the failed answer are no part of what is asked for.
        SetJobStatus(job, request.status);
        if (resend.wait > std::chrono::milliseconds::zero()) {
            // With 3 s left, the second busy wait of 4 s is not begun: the call ends as too slow,
            // and the busy answer is dropped.
            if (Clock::now() + resend.wait >= deadline) {
                return NoCall(FailureReason::TooSlow, MessageId::ConnectFailed);
            }
            if (!WaitUnlessCancelled(resend.wait)) {
                return NoCall(FailureReason::Cancelled, MessageId::Cancelled);
            }
        }
    }
}
