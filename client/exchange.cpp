/*
 * Sends one request and returns its outcome as a value. Exchange canonicalises and traces the
 * address, fills a RequestSpec and passes SendRequest a callback, which turns the end of the
 * transfer into an ExchangeAnswer. What the caller needs is copied out of the transfer in that
 * callback. Header then searches the copied header lines.
 */
#include "client/exchange.h"

#include "client/process_http_state.h"
#include "client/send_request.h"
#include "client/trace.h"
#include "client/url.h"
#include "engine/job/job.h"
#include "settings.h"

#include <curl/curl.h>

std::optional<std::string> ExchangeAnswer::Header(std::string_view name) const {
    for (const std::string& line : headers) {
        const std::size_t colon = line.find(':');
        // The colon must stand right where the name ends, so "Retry" does not match "Retry-After:
        // 5", whose colon is at 11. A line without a colon gives npos and is passed over too.
        if (colon != name.size() || !curl_strnequal(line.data(), name.data(), name.size())) {
            continue;
        }
        std::string_view value = std::string_view(line).substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        // A header that is present but blank gives an empty string; nullopt means that no line had
        // the name.
        return std::string(value);
    }
    return std::nullopt;
}

namespace {

// For requests that end without a transfer to report on: status 0, no headers, no body.
ExchangeAnswer Failed(FailureReason reason, MessageId message) {
    ExchangeAnswer answer;
    answer.failure = reason;
    answer.message = message;
    return answer;
}

} // namespace

ExchangeAnswer Exchange(const ExchangeRequest& request) {
    const std::optional<std::string> address = CanonicalUrl(request.url);
    // Traced ahead of the checks, so a cancelled or unusable request shows up as well, the latter
    // with its address as given.
    TraceRequest(address.value_or(request.url));
    if (g_bCancelRequested) {
        return Failed(FailureReason::Cancelled, MessageId::Cancelled);
    }
    if (!address) {
        return Failed(FailureReason::NoConnection, MessageId::ConnectFailed);
    }
    RequestSpec spec;
    spec.verb = request.verb;
    spec.url = *address;
    spec.body = request.body;
    spec.headers = request.headers;
    spec.userAgent = std::string(ProductTitle) + "/" + ProductVersion;
    spec.judgeStatus = false;
    spec.caBundle = request.caBundle;
    spec.reportsBytes = request.reportsBytes;
    spec.resendsSilentKept = false;
    spec.freshConnection = request.freshConnection;
    spec.timeout = request.timeout;

    ExchangeAnswer answer;
    const bool sent = SendRequest(
        spec, CurrentFetchLimits(), answer.body, [&](Transfer& transfer, CURLcode code, bool) {
            answer.retryAfter = transfer.RetryAfter();
            // The order of these branches decides what is reported. A cancel beats a complete
            // answer, and a failure noted by the transfer beats libcurl's code, which alone would
            // mostly say ConnectFailed.
            if (code == CURLE_OK && g_bCancelRequested) {
                answer.failure = FailureReason::Cancelled;
                answer.message = MessageId::Cancelled;
            } else if (const std::optional<TransferFailure>& failure = transfer.Failure()) {
                answer.failure = failure->reason;
                answer.message = failure->message;
                answer.silentOnKeptConnection = transfer.SilentOnKeptConnection();
                if (answer.silentOnKeptConnection) {
                    TraceConnection("* connection " + std::to_string(transfer.Connection().id) +
                                    ": no answer in time");
                }
            } else if (code != CURLE_OK) {
                // The general cause comes first; the cases below replace it where more is known.
                // For a certificate only the cause changes, and the message stays ConnectFailed.
                answer.failure = ReasonOf(code);
                answer.message = MessageId::ConnectFailed;
                answer.curlError = std::string(transfer.CurlError());
                // A proxy's refusal of the tunnel ends the transfer before any
                // answer: libcurl keeps its status apart.
                if (transfer.TunnelStatus() == 407) {
                    answer.failure = FailureReason::ProxyLogin;
                    answer.message = MessageId::ProxyLogin;
                } else if (code == CURLE_PEER_FAILED_VERIFICATION ||
                           code == CURLE_SSL_CACERT_BADFILE) {
                    answer.failure = FailureReason::Untrusted;
                }
            } else {
                answer.status = transfer.Status();
                answer.headers = transfer.AnswerHeaders();
                // The answer itself is whole and is returned. Only the connection is given up,
                // since the extra bytes could be taken for the start of the next answer on it.
                if (ProcessHttpState::HasUnaskedBytes(transfer.Connection())) {
                    ProcessHttpState::Discard(transfer.Connection(), "more came than its answer");
                }
            }
            return Verdict::Done;
        });
    if (!sent) {
        return Failed(FailureReason::NoConnection, MessageId::ConnectFailed);
    }
    // A failed transfer may have left part of a body, which must not pass for an answer. Status
    // and headers need no clearing, as only the successful branch sets them; retryAfter is kept
    // for the caller.
    if (!answer.Received()) {
        answer.body.clear();
    }
    return answer;
}
