#include "client/fetch.h"

#include "client/fetch_limits.h"
#include "client/http_session.h"
#include "client/part_file.h"
#include "client/service.h"
#include "client/url.h"
#include "engine/job.h"
#include "files/whole_pdf.h"

#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kTransferUnit = 1024;

std::mutex& TraceMutex() {
    static std::mutex mutex;
    return mutex;
}

TraceSink& CurrentTraceSink() {
    static TraceSink sink = StandardOutputTrace();
    return sink;
}

// An address can hold bytes of a server's page; a terminal must never get
// them as control codes.
std::string Printable(const std::string& url) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

void Trace(const std::string& url) {
    const std::string shown = Printable(url);
    std::lock_guard lock(TraceMutex());
    if (CurrentTraceSink()) {
        CurrentTraceSink()(shown);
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

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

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

// The value of a Content-Length line as a plain number text (no blanks, no
// leading zeros), so that two lines can be compared.
std::string LengthValue(std::string_view line) {
    line.remove_prefix(line.find(':') + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() &&
           std::string_view(" \t\r\n").find(line.back()) != std::string_view::npos) {
        line.remove_suffix(1);
    }
    while (line.size() > 1 && line.front() == '0') {
        line.remove_prefix(1);
    }
    return std::string(line);
}

// What one transfer has seen so far. The callbacks run inside Perform on the
// calling thread.
class Transfer {
public:
    Transfer(CURL* curl, const FetchLimits& limits, std::string& text, const std::string& filePath,
             bool toFile)
        : m_curl(curl), m_limits(limits), m_text(text), m_filePath(filePath), m_toFile(toFile) {}

    // The message that ended the transfer early, if one of our callbacks did.
    const std::optional<std::string>& Failure() const { return m_failure; }
    bool Stored() const { return m_stored; }
    PartFile& File() { return m_file; }
    // File mode: the body begins like a PDF and ends like one.
    bool WholePdf() const { return IsWholePdf(m_head, m_tail); }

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
        // Two lengths that disagree leave the end of the body to chance.
        if (line.size() >= 15 && curl_strnequal(line.data(), "Content-Length:", 15)) {
            std::string value = LengthValue(line);
            m_lengthsDisagree = m_lengthsDisagree || (m_length && *m_length != value);
            m_length = std::move(value);
        }
        if (line != "\r\n" && line != "\n") {
            return true;
        }
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        const bool interim = status >= 100 && status < 200;
        const bool followed = status >= 300 && status < 400 && m_sawLocation;
        const bool lengthsDisagree = m_lengthsDisagree;
        m_sawLocation = false;
        m_lengthsDisagree = false;
        m_length.reset();
        if (interim || followed) {
            return true;
        }
        if (lengthsDisagree) {
            Fail(kMsgServerError);
            return false;
        }
        return ResponseArrived(status);
    }

    // The request has gone out and the final response's headers are in.
    bool ResponseArrived(long status) {
        if (g_bCancelRequested) {
            Fail(kMsgCancelled);
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (!m_toFile) {
            if (length > static_cast<curl_off_t>(m_limits.maxPageBytes)) {
                Fail(kMsgServerError);
                return false;
            }
            if (length > 0) {
                m_text.reserve(static_cast<std::size_t>(length));
            }
            return true;
        }
        // An error status carries an error page, never the document; a
        // document over the bound is refused before anything is written.
        if (status >= 400 ||
            (length >= 0 && static_cast<std::uint64_t>(length) > m_limits.maxPdfBytes)) {
            Fail(kMsgServerError);
            return false;
        }
        if (!m_file.Open(m_filePath)) {
            Fail(kMsgSaveFailed);
            return false;
        }
        return true;
    }

    bool Body(const char* data, std::size_t size) {
        const std::string_view piece(data, size);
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
            m_received += chunk;
        }
        if (m_toFile) {
            curl_off_t length = -1;
            curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            ReportDocumentBytes(*g_pJob, m_received, length);
        }
        if (m_toFile) {
            KeepEnds(piece);
        }
        return true;
    }

    bool Store(const char* data, std::size_t size) {
        if (m_toFile) {
            // Counted as written, whatever the length said.
            if (m_fileBytes + size > m_limits.maxPdfBytes) {
                Fail(kMsgServerError);
                return false;
            }
            if (!m_file.Write(data, size)) {
                Fail(kMsgSaveFailed);
                return false;
            }
            m_fileBytes += size;
            return true;
        }
        if (m_text.size() + size > m_limits.maxPageBytes) {
            Fail(kMsgServerError);
            return false;
        }
        m_text.append(data, size);
        return true;
    }

    // The first and the last kPdfMarkWindow bytes of the file, for the
    // whole-PDF check at the end; the body itself is never held.
    void KeepEnds(std::string_view piece) {
        if (m_head.size() < kPdfMarkWindow) {
            m_head.append(piece.substr(0, kPdfMarkWindow - m_head.size()));
        }
        if (piece.size() >= kPdfMarkWindow) {
            m_tail.assign(piece.substr(piece.size() - kPdfMarkWindow));
            return;
        }
        m_tail.append(piece);
        if (m_tail.size() > 2 * kPdfMarkWindow) {
            m_tail.erase(0, m_tail.size() - kPdfMarkWindow);
        }
    }

    CURL* m_curl;
    const FetchLimits& m_limits;
    std::string& m_text;
    const std::string& m_filePath;
    const bool m_toFile;
    PartFile m_file;
    std::uint64_t m_fileBytes = 0;
    std::string m_head;
    std::string m_tail;
    bool m_sawLocation = false;
    std::optional<std::string> m_length;
    bool m_lengthsDisagree = false;
    bool m_stored = false;
    std::uint64_t m_received = 0;
    std::optional<std::string> m_failure;
};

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
                      curl_slist* headers, Transfer& transfer) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeout.count()));
    if (!toFile) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.pageTimeout.count()));
    }
    // No encoding was asked for, so none is undone: a compressed body is
    // taken as the bytes it is, and cannot grow past the bounds on the way.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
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

    // A body would make libcurl send POST; the verb goes out as given.
    if (verb != "GET" || !body.empty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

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
    const std::optional<std::string> address = CanonicalUrl(url);
    Trace(address.value_or(url));
    text.clear();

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
    const FetchLimits limits = CurrentFetchLimits();
    const CurlSlist headers = RequestHeaders(!body.empty());
    if (!headers) {
        return Finish(job, kMsgConnectFailed);
    }
    Transfer transfer(curl.get(), limits, text, filePath, toFile);
    ConfigureRequest(curl.get(), verb, *address, body, toFile, limits, headers.get(), transfer);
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
        // Whatever else came in place of the document (a notice page, a
        // proxy's or portal's page, a picture, a document cut short) must
        // not replace an earlier file, nor count as saved.
        if (!transfer.WholePdf()) {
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
