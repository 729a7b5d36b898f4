// The OPS stand-in's answers: the token endpoint with its key, secret and
// tokens that lapse, the image inquiry, the pages, and the faults, quotas
// and throttling that the catalogue's numbers call for. Connections are
// served on threads of their own, so the little state it keeps (tokens,
// counts of flaky pages) is guarded by one lock.
#pragma once

#include "tools/ops_standin/options.h"
#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"
#include "tools/standin/request_log.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class OpsService {
public:
    OpsService(const OpsStandinOptions& options, RequestLog& log);

    // The answer to request, logged before it goes out: milliseconds since
    // the start, connection, method, target, Authorization, Accept,
    // Content-Type, the body (cut to 200 bytes, control characters as '.'),
    // the status; one line, fields separated by TAB.
    HttpResponse Answer(const HttpRequest& request);

private:
    using Clock = std::chrono::steady_clock;

    struct Token {
        Clock::time_point lapses;
        int callsLeft = 0; // with --token-calls; 0: no limit
    };

    HttpResponse Route(const HttpRequest& request, bool& red);
    HttpResponse IssueToken(const HttpRequest& request);
    // Nothing when the request carries a live token (and uses one of its
    // calls); otherwise the refusal.
    std::optional<HttpResponse> RefuseToken(const HttpRequest& request);
    HttpResponse Inquiry(const std::string& form, const std::string& reference, bool& red);
    HttpResponse Page(const HttpRequest& request, std::string link, bool& red);
    void Decorate(HttpResponse& response, bool red, bool dataCall);
    // How often what was asked for before this request.
    int Asked(const std::string& what);

    const OpsStandinOptions m_options;
    RequestLog& m_log;
    const Clock::time_point m_start = Clock::now();

    std::mutex m_mutex;
    std::map<std::string, Token> m_tokens;
    std::uint64_t m_issued = 0;
    std::uint64_t m_bytesServed = 0;
    // How often each was asked: link + "#" + page, "inquiry " + reference.
    std::map<std::string, int> m_requests;
};
