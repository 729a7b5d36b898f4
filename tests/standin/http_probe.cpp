#include "standin/http_probe.h"

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

size_t Append(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

} // namespace

HttpProbe::HttpProbe(std::string proxyUrl)
    : m_proxyUrl(std::move(proxyUrl)), m_share(curl_share_init()) {
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

HttpProbe::~HttpProbe() {
    curl_share_cleanup(m_share);
}

ProbeAnswer HttpProbe::Get(const std::string& url) const {
    ProbeAnswer answer;
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROXY, m_proxyUrl.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "");
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl.get(), CURLOPT_SHARE, m_share);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "standin-probe");
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
    answer.code = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}
