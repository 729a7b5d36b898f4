/*
 * Runs one HTTP transfer per call through libcurl and returns its result code, status, header
 * lines and body together. Get and Send both end in Perform, which sets up a new easy handle and
 * lets two callbacks fill the answer through a common Reading. Cookies outlast the handles because
 * each handle is attached to the probe's one share object.
 */
#include "standin/http_probe.h"

#include <algorithm>

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Reaches both callbacks as their user pointer. It refers to Perform's local answer, so it is
// valid only while that call runs.
struct Reading {
    ProbeAnswer& answer;
    std::size_t limit;
};

size_t Append(char* data, size_t size, size_t count, void* self) {
    auto* reading = static_cast<Reading*>(self);
    std::string& body = reading->answer.body;
    // The body never grows past the limit, so this cannot wrap below zero.
    const std::size_t room = reading->limit - body.size();
    body.append(data, std::min(size * count, room));
    // Any count other than the one delivered makes libcurl stop. With limit 10 and 8 bytes held, a
    // block of 5 adds 2 and returns 0, while a block of 2 is accepted.
    return size * count <= room ? size * count : 0;
}

// libcurl hands over one line per call, not null-terminated. The status line is kept as well; the
// blank line that ends the head is dropped.
size_t Header(char* data, size_t size, size_t count, void* self) {
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (!line.empty()) {
        static_cast<Reading*>(self)->answer.headers.push_back(std::move(line));
    }
    return size * count;
}

} // namespace

bool ProbeAnswer::HasHeader(const std::string& line) const {
    return std::find(headers.begin(), headers.end(), line) != headers.end();
}

bool ProbeAnswer::HasHeaderNamed(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const std::string& line) {
        // The size test keeps the index in range, and the colon keeps "Content" from matching
        // "Content-Type: x". Case is ignored here, unlike in HasHeader.
        return line.size() > name.size() && line[name.size()] == ':' &&
               curl_strnequal(line.c_str(), name.c_str(), name.size());
    });
}

std::string ProbeAnswer::HeaderValue(const std::string& name) const {
    for (const std::string& line : headers) {
        if (line.size() > name.size() && line[name.size()] == ':' &&
            curl_strnequal(line.c_str(), name.c_str(), name.size())) {
            // With nothing but spaces after the colon this is npos, on which substr would throw.
            const std::size_t first = line.find_first_not_of(' ', name.size() + 1);
            return first == std::string::npos ? std::string() : line.substr(first);
        }
    }
    return {};
}

HttpProbe::HttpProbe(std::string proxyUrl)
    : m_proxyUrl(std::move(proxyUrl)), m_share(curl_share_init()) {
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

HttpProbe::~HttpProbe() {
    // libcurl refuses to free a share still in use; Perform's handles are gone by the time it
    // returns.
    curl_share_cleanup(m_share);
}

ProbeAnswer HttpProbe::Get(const std::string& url, std::size_t limit) const {
    return Perform("GET", url, {}, {}, limit);
}

ProbeAnswer HttpProbe::Send(const std::string& method, const std::string& url,
                            const std::vector<std::string>& headers,
                            const std::string& body) const {
    return Perform(method, url, headers, body, std::numeric_limits<std::size_t>::max());
}

ProbeAnswer HttpProbe::Perform(const std::string& method, const std::string& url,
                               const std::vector<std::string>& headers, const std::string& body,
                               std::size_t limit) const {
    ProbeAnswer answer;
    Reading reading{answer, limit};
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    std::unique_ptr<curl_slist, ListDeleter> list;
    for (const std::string& header : headers) {
        // The list is released first because append returns the same head again, which reset would
        // otherwise free.
        list.reset(curl_slist_append(list.release(), header.c_str()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    if (method == "POST") {
        // libcurl keeps only the pointer, so body must live until the transfer is done. The
        // explicit size lets it hold zero bytes.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, m_proxyUrl.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl.get(), CURLOPT_SHARE, m_share);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "standin-probe");
    curl_easy_setopt(curl.get(), CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reading);
    answer.code = curl_easy_perform(curl.get());
    // Also read after a failed transfer: one cut at the limit still has its status, and one
    // without any answer leaves 0.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}
