#include "client/fetch.h"

#include "client/fetch_limits.h"
#include "client/process_http_state.h"
#include "client/service_pages.h"
#include "client/trace.h"
#include "client/transfer.h"
#include "client/url.h"
#include "engine/failure_reason.h"
#include "engine/job.h"
#include "files/whole_pdf.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// "HTTP=HTTP://server:port" names the proxy for http requests; libcurl wants
// the address part alone.
std::string ProxyAddress(const std::string& proxyList) {
    constexpr std::string_view prefix = "HTTP=";
    std::string_view list = proxyList;
    if (list.size() >= prefix.size() && curl_strnequal(list.data(), prefix.data(), prefix.size())) {
        list.remove_prefix(prefix.size());
    }
    return std::string(list);
}

// A request carries no header beyond those HTTP needs: libcurl's own Accept
// and, through a proxy, Proxy-Connection are taken out, and so is the content
// type it would give a body.
CurlSlist RequestHeaders(bool withBody) {
    std::vector<const char*> removed{"Accept:", "Proxy-Connection:"};
    if (withBody) {
        removed.push_back("Content-Type:");
    }
    curl_slist* list = nullptr;
    for (const char* header : removed) {
        curl_slist* longer = curl_slist_append(list, header);
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return CurlSlist(list);
}

void ConfigureRequest(CURL* curl, const std::string& verb, const std::string& url,
                      const std::string& body, bool toFile, const FetchLimits& limits,
                      curl_slist* headers, bool freshConnection, Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    // The speed floor is the transfer's own (averaged over the stall time);
    // the deadlines are libcurl's.
    const std::chrono::milliseconds deadline = toFile ? limits.documentTimeout : limits.pageTimeout;
    if (deadline.count() > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline.count()));
    }
    if (freshConnection) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    }
    // No encoding was asked for, so none is undone: a compressed body is
    // taken as the bytes it is, and cannot grow past the bounds on the way.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Cookies live in the process-wide store only.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");

    const DownloadJob& job = *g_pJob;
    if (job.m_nAccessType == INTERNET_OPEN_TYPE_PROXY) {
        const std::string proxy = ProxyAddress(job.m_strProxy);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        // No bypass list: every request goes through the proxy.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    }

    // A body would make libcurl send POST; the verb goes out as given.
    if (verb != "GET" || !body.empty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    transfer.Attach(curl);
}

// The answer failed a check after it had been read whole: its connection,
// which libcurl keeps, is not used again.
bool Refuse(DownloadJob& job, const Transfer& transfer, FailureReason reason, const char* message) {
    ProcessHttpState::Discard(transfer.Connection(), "its answer failed a check");
    return FailJob(job, reason, message);
}

// How a transfer that our callbacks did not end ended.
FailureReason ReasonOf(CURLcode code) {
    return code == CURLE_OPERATION_TIMEDOUT ? FailureReason::TooSlow : FailureReason::NoConnection;
}

// Reads the answer of one request to its end, the checks of the body aside.
bool Finish(DownloadJob& job, Transfer& transfer, CURLcode code, bool toFile,
            const std::string& text) {
    job.m_nRetryAfter = transfer.RetryAfter();
    // The end of data counts as one more read: a cancel seen there wins.
    if (code == CURLE_OK && g_bCancelRequested) {
        return FailJob(job, FailureReason::Cancelled, kMsgCancelled);
    }
    if (const std::optional<TransferFailure>& failure = transfer.Failure()) {
        return FailJob(job, failure->reason, failure->message);
    }
    // A transfer cut short delivered only part of the body: not a page, not
    // a document. Nothing at all is no answer either.
    if (code != CURLE_OK) {
        return FailJob(job, ReasonOf(code), kMsgConnectFailed);
    }
    if (!transfer.Stored()) {
        return Refuse(job, transfer, FailureReason::NoConnection, kMsgConnectFailed);
    }
    if (ProcessHttpState::HasUnaskedBytes(transfer.Connection())) {
        ProcessHttpState::Discard(transfer.Connection(), "more came than its answer");
    }
    if (toFile) {
        // Whatever else came in place of the document (a notice page, a
        // proxy's or portal's page, a picture, a document cut short) must
        // not replace an earlier file, nor count as saved.
        if (!transfer.WholePdf()) {
            return Refuse(job, transfer, FailureReason::NotPdf, kMsgServerError);
        }
        if (!transfer.File().Commit()) {
            return FailJob(job, FailureReason::SaveFailed, kMsgSaveFailed);
        }
        return true;
    }
    if (!CheckServicePage(text)) {
        return Refuse(job, transfer, FailureReason::PageCheck, kMsgServerError);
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
        return FailJob(job, FailureReason::Cancelled, kMsgCancelled);
    }
    if (!address) {
        return FailJob(job, FailureReason::NoConnection, kMsgConnectFailed);
    }
    const FetchLimits limits = CurrentFetchLimits();
    const CurlSlist headers = RequestHeaders(!body.empty());
    if (!headers) {
        return FailJob(job, FailureReason::NoConnection, kMsgConnectFailed);
    }

    // A kept connection that has died without a word takes the request and
    // never answers: once, and only while no byte of the answer has come,
    // the request goes out again on a new connection.
    for (bool fresh = false;; fresh = true) {
        // The request's own handle, released on every path; the connection
        // it goes out on may be one an earlier request left open.
        CurlEasy curl(curl_easy_init());
        if (!curl) {
            return FailJob(job, FailureReason::NoConnection, kMsgConnectFailed);
        }
        // Sending, the cancel test once the answer's headers are in, the
        // file of file mode, and the body read chunk by chunk all happen
        // inside the transfer's callbacks.
        Transfer transfer(curl.get(), limits, text, filePath, toFile);
        ConfigureRequest(curl.get(), verb, *address, body, toFile, limits, headers.get(), fresh,
                         transfer);
        const CURLcode code = PerformTransfer(curl.get());
        if (!fresh && !g_bCancelRequested && transfer.SilentOnKeptConnection()) {
            TraceConnection("* connection " + std::to_string(transfer.Connection().id) +
                            ": no answer in time, sending again on a new one");
            text.clear();
            continue;
        }
        // A page asked for on a kept connection and a whole document in its
        // place: the answer of an earlier request that the server sent late,
        // after one nobody asked for. This request's own answer is still to
        // come on that connection; it is asked for again on a new one.
        if (!fresh && !g_bCancelRequested && !toFile && code == CURLE_OK && !transfer.Failure() &&
            transfer.Connection().reused && IsWholePdf(text, text)) {
            ProcessHttpState::Discard(transfer.Connection(), "a document came in place of a page");
            TraceConnection("* sending again on a new connection");
            text.clear();
            continue;
        }
        return Finish(job, transfer, code, toFile, text);
    }
}

void DropLastConnection() {
    ProcessHttpState::DiscardLast("its answer was not the page asked for");
}
