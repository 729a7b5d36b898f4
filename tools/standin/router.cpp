/*
 * Logs a request, then passes it through a fixed series of checks until one yields an answer. The
 * proxy login comes before everything else, then the scheme, then the test endpoints, and only
 * then the host. The service may decline a request by returning nothing, which ends in a 404 page
 * here.
 */
#include "tools/standin/router.h"

#include "tools/standin/pages.h"

namespace {

// Addressed directly rather than through a proxy: both servers answer, since
// their paths never collide.
bool IsLoopbackName(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost";
}

HttpResponse NotFound(const std::string& why) {
    HttpResponse response;
    response.status = 404;
    response.body = PlainPage("Not Found", "<P>" + HtmlEscape(why) + "</P>\r\n");
    return response;
}

} // namespace

Router::Router(std::string serviceHost, std::string documentHost, RequestLog& log,
               IpdlService& service, const TestEndpoints& tests, bool proxyLogin)
    : m_serviceHost(ToLower(serviceHost)), m_documentHost(ToLower(documentHost)), m_log(log),
      m_service(service), m_tests(tests), m_proxyLogin(proxyLogin) {}

HttpResponse Router::Answer(const HttpRequest& request) {
    m_log.Record(request);

    if (m_proxyLogin) {
        HttpResponse response;
        response.status = 407;
        response.headers.emplace_back("Proxy-Authenticate", "Basic realm=\"proxy\"");
        response.body = PlainPage("Proxy Authentication Required",
                                  "<P>Please sign in to use this proxy.</P>\r\n");
        return response;
    }

    if (request.absoluteForm && request.scheme != "http") {
        return NotFound("The stand-in serves http addresses only.");
    }
    if (request.path.rfind(kTestPrefix, 0) == 0) {
        return m_tests.Answer(request);
    }
    const bool loopback = IsLoopbackName(request.host);
    // Both configured names were lowered in the constructor and the comparison is exact, so
    // request.host has to be lower case too.
    const bool main = loopback || request.host == m_serviceHost;
    const bool document = loopback || request.host == m_documentHost;
    // On a loopback name both flags are set, so a request the main server declines is still
    // offered to the document server.
    if (main) {
        if (std::optional<HttpResponse> response = m_service.AnswerMain(request)) {
            return std::move(*response);
        }
    }
    if (document) {
        if (std::optional<HttpResponse> response = m_service.AnswerDocument(request)) {
            return std::move(*response);
        }
    }
    if (!main && !document) {
        return NotFound("The stand-in does not serve the host " + request.host + ".");
    }
    return NotFound("No such page.");
}
