// Paths under /test/, answered on any host: plain HTTP behaviours for the
// tests of the HTTP fetcher (sizes, status codes, cut, reset and stalled
// transfers, redirects, cookies, an echo of the request).
#pragma once

#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"

#include <string>

inline constexpr char kTestPrefix[] = "/test/";

// The document whose PDF body /test/pdf serves (see pdf_body.h).
inline constexpr char kTestPdfCode[] = "T";
inline constexpr char kTestPdfNumber[] = "test-pdf";

class TestEndpoints {
public:
    // serviceHost names the home page of the notice page.
    explicit TestEndpoints(std::string serviceHost) : m_serviceHost(std::move(serviceHost)) {}

    HttpResponse Answer(const HttpRequest& request) const;

private:
    std::string m_serviceHost;
};
