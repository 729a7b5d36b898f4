#include "client/send_request.h"

#include "client/process_http_state.h"
#include "client/trace.h"
#include "engine/job/job.h"

#include <chrono>
#include <string_view>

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

// A request carries no header beyond those HTTP needs and those the caller
// names: libcurl's own Accept and, through a proxy, Proxy-Connection are taken
// out, and so is the content type it would give a body.
CurlSlist RequestHeaders(const RequestSpec& spec) {
    std::vector<std::string> lines{"Accept:", "Proxy-Connection:"};
    if (!spec.body.empty()) {
        lines.emplace_back("Content-Type:");
    }
    lines.insert(lines.end(), spec.headers.begin(), spec.headers.end());
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return CurlSlist(list);
}

void ConfigureRequest(CURL* curl, const RequestSpec& spec, const FetchLimits& limits,
                      curl_slist* headers, bool freshConnection, Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, spec.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, spec.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    // The speed floor is the transfer's own (averaged over the stall time);
    // the deadlines are libcurl's.
    std::chrono::milliseconds deadline = spec.toFile ? limits.documentTimeout : limits.pageTimeout;
    if (spec.timeout.count() > 0 && (deadline.count() <= 0 || spec.timeout < deadline)) {
        deadline = spec.timeout;
    }
    if (deadline.count() > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline.count()));
    }
    if (freshConnection) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    }
    if (spec.caBundle) {
        // libcurl keeps the struct, not the bytes, which spec holds for as
        // long as the handle lives; each connection takes a copy of its own.
        curl_blob blob{const_cast<char*>(spec.caBundle->data()), spec.caBundle->size(),
                       CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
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
    if (spec.verb != "GET" || !spec.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, spec.verb.c_str());
    }
    if (!spec.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, spec.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(spec.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    transfer.Attach(curl);
}

} // namespace

FailureReason ReasonOf(CURLcode code) {
    return code == CURLE_OPERATION_TIMEDOUT ? FailureReason::TooSlow : FailureReason::NoConnection;
}

bool SendRequest(const RequestSpec& spec, const FetchLimits& limits, std::string& text,
                 const Judge& judge) {
    const CurlSlist headers = RequestHeaders(spec);
    if (!headers) {
        return false;
    }
    // A kept connection that has died without a word takes the request and
    // never answers: once, and only while no byte of the answer has come,
    // the request goes out again on a new connection.
    for (bool fresh = spec.freshConnection;; fresh = true) {
        // The request's own handle, released on every path; the connection
        // it goes out on may be one an earlier request left open.
        CurlEasy curl(curl_easy_init());
        if (!curl) {
            return false;
        }
        text.clear();
        // Sending, the cancel test once the answer's headers are in, the
        // file of file mode, and the body read chunk by chunk all happen
        // inside the transfer's callbacks.
        Transfer transfer(curl.get(), limits, text, spec.filePath, spec.toFile, spec.judgeStatus,
                          spec.reportsBytes);
        ConfigureRequest(curl.get(), spec, limits, headers.get(), fresh, transfer);
        const CURLcode code = PerformTransfer(curl.get());
        if (spec.resendsSilentKept && !fresh && !g_bCancelRequested &&
            transfer.SilentOnKeptConnection()) {
            TraceConnection("* connection " + std::to_string(transfer.Connection().id) +
                            ": no answer in time, sending again on a new one");
            continue;
        }
        if (judge(transfer, code, fresh) == Verdict::Done || fresh) {
            return true;
        }
    }
}
