// Decides which part of the stand-in answers a request: the test endpoints on
// any host, else the main web server or the document server by the host the
// request names. Every request is logged first.
#pragma once

#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"
#include "tools/standin/ipdl_service.h"
#include "tools/standin/request_log.h"
#include "tools/standin/test_endpoints.h"

#include <string>

class Router {
public:
    // proxyLogin: every request is answered as by a proxy that wants a login.
    Router(std::string serviceHost, std::string documentHost, RequestLog& log, IpdlService& service,
           const TestEndpoints& tests, bool proxyLogin = false);

    HttpResponse Answer(const HttpRequest& request);

private:
    std::string m_serviceHost;
    std::string m_documentHost;
    RequestLog& m_log;
    IpdlService& m_service;
    const TestEndpoints& m_tests;
    bool m_proxyLogin;
};
