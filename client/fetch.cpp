#include "client/fetch.h"

#include "client/http_session.h"
#include "client/part_file.h"
#include "client/service.h"
#include "client/url.h"
#include "engine/job.h"

#include <curl/curl.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr std::size_t kTransferUnit = 1024;
constexpr long kConnectTimeoutSeconds = 60;
constexpr long kStallTimeoutSeconds = 60;
constexpr long kMaxRedirects = 20;

std::mutex& TraceMutex() {
    static std::mutex mutex;
    return mutex;
}

TraceSink& CurrentTraceSink() {
    static TraceSink sink = StandardOutputTrace();
    return sink;
}

void Trace(const std::string& url) {
    std::lock_guard lock(TraceMutex());
    if (CurrentTraceSink()) {
        CurrentTraceSink()(url);
    }
}

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// curl_easy_perform waits up to a second while no data comes before the
// progress callback sees a cancel; short waits of our own let a cancel end a
// stalled transfer at once.
constexpr int kCancelCheckMs = 50;

// curl_easy_perform with short waits: the transfer, run to its end.
CURLcode Perform(CURL* curl) {
    CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) {
        return CURLE_OUT_OF_MEMORY;
    }
    int running = 1;
    CURLMcode status = CURLM_OK;
    while (status == CURLM_OK) {
        status = curl_multi_perform(multi.get(), &running);
        if (status != CURLM_OK || running == 0) {
            break;
        }
        status = curl_multi_poll(multi.get(), nullptr, 0, kCancelCheckMs, nullptr);
    }
    CURLcode result = status == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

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

// What one transfer has seen so far. The callbacks run inside
// curl_easy_perform on the calling thread.
class Transfer {
public:
    Transfer(CURL* curl, std::string& text, const std::string& filePath, bool toFile)
        : m_curl(curl), m_text(text), m_filePath(filePath), m_toFile(toFile) {}

    // The message that ended the transfer early, if one of our callbacks did.
    const std::optional<std::string>& Failure() const { return m_failure; }
    bool Stored() const { return m_stored; }
    PartFile& File() { return m_file; }
    // File mode: the body when the server answered with an HTML page, which
    // must pass the page check before it may stand as the document.
    const std::optional<std::string>& HtmlBody() const { return m_htmlBody; }

    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        return static_cast<Transfer*>(self)->Header(std::string_view(data, size * count))
                   ? size * count
                   : 0;
    }
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        return static_cast<Transfer*>(self)->Body(data, size * count) ? size * count : 0;
    }
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // Also called at every short wait of Perform while nothing arrives,
        // so a cancel ends a request that is blocked connecting or waiting
        // for data.
        auto* transfer = static_cast<Transfer*>(self);
        if (g_bCancelRequested) {
            transfer->Fail(kMsgCancelled);
            return 1;
        }
        return 0;
    }

private:
    void Fail(const char* message) {
        if (!m_failure) {
            m_failure = message;
        }
    }

    bool Header(std::string_view line) {
        if (line.size() >= 9 && curl_strnequal(line.data(), "Location:", 9)) {
            m_sawLocation = true;
        }
        if (line != "\r\n" && line != "\n") {
            return true;
        }
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        const bool interim = status >= 100 && status < 200;
        const bool followed = status >= 300 && status < 400 && m_sawLocation;
        m_sawLocation = false;
        if (interim || followed) {
            return true;
        }
        return ResponseArrived(status);
    }

    // The request has gone out and the final response's headers are in.
    bool ResponseArrived(long status) {
        if (g_bCancelRequested) {
            Fail(kMsgCancelled);
            return false;
        }
        if (!m_toFile) {
            curl_off_t length = -1;
            curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > static_cast<curl_off_t>(kMaxPageBytes)) {
                Fail(kMsgServerError);
                return false;
            }
            if (length > 0) {
                m_text.reserve(static_cast<std::size_t>(length));
            }
            return true;
        }
        // An error status carries an error page, never the document.
        if (status >= 400) {
            Fail(kMsgServerError);
            return false;
        }
        if (!m_file.Open(m_filePath)) {
            Fail(kMsgSaveFailed);
            return false;
        }
        const char* type = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
        if (type != nullptr && curl_strnequal(type, "text/html", 9)) {
            m_htmlBody.emplace();
        }
        return true;
    }

    bool Body(const char* data, std::size_t size) {
        while (size > 0) {
            if (g_bCancelRequested) {
                Fail(kMsgCancelled);
                return false;
            }
            const std::size_t chunk = std::min(size, kTransferUnit);
            if (!Store(data, chunk)) {
                return false;
            }
            m_stored = true;
            data += chunk;
            size -= chunk;
        }
        return true;
    }

    bool Store(const char* data, std::size_t size) {
        if (m_toFile) {
            if (!m_file.Write(data, size)) {
                Fail(kMsgSaveFailed);
                return false;
            }
            if (m_htmlBody) {
                if (m_htmlBody->size() + size > kMaxPageBytes) {
                    Fail(kMsgServerError);
                    return false;
                }
                m_htmlBody->append(data, size);
            }
            return true;
        }
        if (m_text.size() + size > kMaxPageBytes) {
            Fail(kMsgServerError);
            return false;
        }
        m_text.append(data, size);
        return true;
    }

    CURL* m_curl;
    std::string& m_text;
    const std::string& m_filePath;
    const bool m_toFile;
    PartFile m_file;
    bool m_sawLocation = false;
    bool m_stored = false;
    std::optional<std::string> m_htmlBody;
    std::optional<std::string> m_failure;
};

void ConfigureRequest(CURL* curl, const std::string& verb, const std::string& url,
                      const std::string& body, Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
    // Cookies live in the process-wide store only.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    HttpSession::UseProcessState(curl);

    const DownloadJob& job = *g_pJob;
    if (job.m_nAccessType == INTERNET_OPEN_TYPE_PROXY) {
        const std::string proxy = ProxyAddress(job.m_strProxy);
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
        // No bypass list: every request goes through the proxy.
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    }

    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb == "GET" ? nullptr : verb.c_str());
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // The body goes out as it is, with no content type of our own.
        static curl_slist noContentType{const_cast<char*>("Content-Type:"), nullptr};
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, &noContentType);
    }

    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
}

bool Finish(DownloadJob& job, const char* message) {
    job.m_strMessage = message;
    return false;
}

} // namespace

TraceSink StandardOutputTrace() {
    return [](const std::string& url) {
        std::fprintf(stdout, "%s\r\n", url.c_str());
        std::fflush(stdout);
    };
}

void SetTraceSink(TraceSink sink) {
    std::lock_guard lock(TraceMutex());
    CurrentTraceSink() = std::move(sink);
}

void InitHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    HttpSession::CookieShare();
    // libcurl runs with CURLOPT_NOSIGNAL, so a peer that closes the socket
    // must not kill the process; a file size limit must fail a write, not
    // end the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool FetchUrl(const std::string& verb, const std::string& url, const std::string& body,
              std::string& text, const std::string& filePath, bool toFile) {
    DownloadJob& job = *g_pJob;
    Trace(url);
    text.clear();

    const std::optional<std::string> address = CanonicalUrl(url);

    if (g_bCancelRequested) {
        return Finish(job, kMsgCancelled);
    }
    if (!address) {
        return Finish(job, kMsgConnectFailed);
    }

    CurlEasy curl(curl_easy_init());
    if (!curl) {
        return Finish(job, kMsgConnectFailed);
    }
    Transfer transfer(curl.get(), text, filePath, toFile);
    ConfigureRequest(curl.get(), verb, *address, body, transfer);
    const CURLcode code = Perform(curl.get());

    // The end of data counts as one more read: a cancel seen there wins.
    if (code == CURLE_OK && g_bCancelRequested) {
        return Finish(job, kMsgCancelled);
    }
    if (transfer.Failure()) {
        job.m_strMessage = *transfer.Failure();
        return false;
    }
    // A transfer cut short delivered only part of the body: not a page, not
    // a document.
    if (code != CURLE_OK || !transfer.Stored()) {
        return Finish(job, kMsgConnectFailed);
    }
    if (toFile) {
        // A notice or error page in place of the document must not replace
        // an earlier file, nor count as saved.
        if (transfer.HtmlBody() && !CheckServicePage(*transfer.HtmlBody())) {
            return Finish(job, kMsgServerError);
        }
        if (!transfer.File().Commit()) {
            return Finish(job, kMsgSaveFailed);
        }
        return true;
    }
    if (!CheckServicePage(text)) {
        return Finish(job, kMsgServerError);
    }
    return true;
}
