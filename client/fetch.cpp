#include "client/fetch.h"

#include "client/fetch_limits.h"
#include "client/process_http_state.h"
#include "client/send_request.h"
#include "client/service_pages.h"
#include "client/trace.h"
#include "client/transfer.h"
#include "client/url.h"
#include "engine/job/failure_reason.h"
#include "engine/job/job.h"
#include "files/whole_pdf.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <optional>

namespace {

// The answer failed a check after it had been read whole: its connection,
// which libcurl keeps, is not used again.
bool Refuse(DownloadJob& job, const Transfer& transfer, FailureReason reason, MessageId message) {
    ProcessHttpState::Discard(transfer.Connection(), "its answer failed a check");
    return FailJob(job, reason, message);
}

// Reads the answer of one request to its end, the checks of the body aside.
bool Finish(DownloadJob& job, Transfer& transfer, CURLcode code, bool toFile,
            const std::string& text) {
    job.m_nRetryAfter = transfer.RetryAfter();
    // The end of data counts as one more read: a cancel seen there wins.
    if (code == CURLE_OK && g_bCancelRequested) {
        return FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
    }
    if (const std::optional<TransferFailure>& failure = transfer.Failure()) {
        return FailJob(job, failure->reason, failure->message);
    }
    // A transfer cut short delivered only part of the body: not a page, not
    // a document. Nothing at all is no answer either.
    if (code != CURLE_OK) {
        return FailJob(job, ReasonOf(code), MessageId::ConnectFailed);
    }
    if (!transfer.Stored()) {
        return Refuse(job, transfer, FailureReason::NoConnection, MessageId::ConnectFailed);
    }
    if (ProcessHttpState::HasUnaskedBytes(transfer.Connection())) {
        ProcessHttpState::Discard(transfer.Connection(), "more came than its answer");
    }
    if (toFile) {
        // Whatever else came in place of the document (a notice page, a
        // proxy's or portal's page, a picture, a document cut short) must
        // not replace an earlier file, nor count as saved.
        if (!transfer.WholePdf()) {
            return Refuse(job, transfer, FailureReason::NotPdf, MessageId::ServerError);
        }
        if (!transfer.File().Commit()) {
            return FailJob(job, FailureReason::SaveFailed, MessageId::SaveFailed);
        }
        return true;
    }
    if (!CheckServicePage(text)) {
        return Refuse(job, transfer, FailureReason::PageCheck, MessageId::ServerError);
    }
    return true;
}

} // namespace

void InitHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ProcessHttpState::ShareHandle();
    // libcurl runs with CURLOPT_NOSIGNAL, so a peer that closes the socket
    // must not kill the process; a file size limit must fail a write, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool FetchUrl(const std::string& verb, const std::string& url, const std::string& body,
              std::string& text, const std::string& filePath, bool toFile) {
    DownloadJob& job = *g_pJob;
    // The address as it will be sent (path canonicalised, what it may not
    // hold encoded) is what the trace shows.
    const std::optional<std::string> address = CanonicalUrl(url);
    TraceRequest(address.value_or(url));
    text.clear();
    job.m_nRetryAfter = std::chrono::seconds(0);

    // Before anything is opened.
    if (g_bCancelRequested) {
        return FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
    }
    if (!address) {
        return FailJob(job, FailureReason::NoConnection, MessageId::ConnectFailed);
    }
    RequestSpec spec;
    spec.verb = verb;
    spec.url = *address;
    spec.body = body;
    spec.userAgent = kUserAgent;
    spec.toFile = toFile;
    spec.filePath = filePath;

    bool result = false;
    const bool sent = SendRequest(
        spec, CurrentFetchLimits(), text, [&](Transfer& transfer, CURLcode code, bool fresh) {
            // A page asked for on a kept connection and a whole document in
            // its place: the answer of an earlier request that the server
            // sent late, after one nobody asked for. This request's own
            // answer is still to come on that connection; it is asked for
            // again on a new one.
            if (!fresh && !g_bCancelRequested && !toFile && code == CURLE_OK &&
                !transfer.Failure() && transfer.Connection().reused && IsWholePdf(text, text)) {
                ProcessHttpState::Discard(transfer.Connection(),
                                          "a document came in place of a page");
                TraceConnection("* sending again on a new connection");
                return Verdict::SendAgain;
            }
            result = Finish(job, transfer, code, toFile, text);
            return Verdict::Done;
        });
    if (!sent) {
        return FailJob(job, FailureReason::NoConnection, MessageId::ConnectFailed);
    }
    return result;
}

void DropLastConnection() {
    ProcessHttpState::DiscardLast("its answer was not the page asked for");
}
