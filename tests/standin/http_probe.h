// A bare libcurl client for the stand-in's own tests: what came back, byte for
// byte (no encoding undone, no redirect followed), without the client's page
// rules in between.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct ProbeAnswer {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::vector<std::string> headers; // the answer's header lines, without line ends
    std::string body;

    // Whether one of the header lines is exactly this.
    bool HasHeader(const std::string& line) const;
    // Whether any header line begins with this name and a colon.
    bool HasHeaderNamed(const std::string& name) const;
    // The value of the first header line of that name, without the blanks
    // around it; empty when there is none.
    std::string HeaderValue(const std::string& name) const;
};

// Requests through one proxy (the stand-in; an empty text: straight to the
// address) and keeps the cookies it is given for later requests of the same
// probe, as the client's session does.
class HttpProbe {
public:
    explicit HttpProbe(std::string proxyUrl);
    ~HttpProbe();

    HttpProbe(const HttpProbe&) = delete;
    HttpProbe& operator=(const HttpProbe&) = delete;

    // Reads at most limit bytes of the body; the transfer ends there
    // (CURLE_WRITE_ERROR) when the body is longer.
    ProbeAnswer Get(const std::string& url,
                    std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

    // Any method, with these header lines ("Name: value") and, for a POST,
    // this body.
    ProbeAnswer Send(const std::string& method, const std::string& url,
                     const std::vector<std::string>& headers, const std::string& body = {}) const;

private:
    ProbeAnswer Perform(const std::string& method, const std::string& url,
                        const std::vector<std::string>& headers, const std::string& body,
                        std::size_t limit) const;

    std::string m_proxyUrl;
    CURLSH* m_share;
};
