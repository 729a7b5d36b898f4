// A bare libcurl client for the stand-in's own tests: what came back, byte for
// byte, without the client's page rules in between.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

struct ProbeAnswer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

// Requests through one proxy (the stand-in) and keeps the cookies it is given
// for later requests of the same probe, as the client's session does.
class HttpProbe {
public:
    explicit HttpProbe(std::string proxyUrl);
    ~HttpProbe();

    HttpProbe(const HttpProbe&) = delete;
    HttpProbe& operator=(const HttpProbe&) = delete;

    ProbeAnswer Get(const std::string& url) const;

private:
    std::string m_proxyUrl;
    CURLSH* m_share;
};
