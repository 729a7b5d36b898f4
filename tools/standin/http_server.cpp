#include "tools/standin/http_server.h"

#include "tools/standin/connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace {

// A new connection's first request may take as long as a request may take.
constexpr std::chrono::seconds kFirstRequestLimit{60};

// HTTP/1.1 keeps a connection open unless the client says "close". An
// HTTP/1.0 client gets a close: it would need "Connection: keep-alive" in
// every answer to keep its connection.
bool ClientKeepsAlive(const HttpRequest& request) {
    if (request.version != "HTTP/1.1") {
        return false;
    }
    for (const auto& [name, value] : request.headers) {
        if (!EqualsNoCase(name, "Connection") && !EqualsNoCase(name, "Proxy-Connection")) {
            continue;
        }
        std::string_view tokens = value;
        while (!tokens.empty()) {
            const std::size_t comma = std::min(tokens.find(','), tokens.size());
            std::string_view token = tokens.substr(0, comma);
            tokens.remove_prefix(std::min(comma + 1, tokens.size()));
            while (!token.empty() && (token.front() == ' ' || token.front() == '\t')) {
                token.remove_prefix(1);
            }
            while (!token.empty() && (token.back() == ' ' || token.back() == '\t')) {
                token.remove_suffix(1);
            }
            if (EqualsNoCase(token, "close")) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

HttpServer::HttpServer(const ServerSettings& settings, Handler handler)
    : m_settings(settings), m_handler(std::move(handler)) {
    m_listener =
        std::make_unique<Listener>(settings.address, settings.port, 0,
                                   [this](Listener& listener, UniqueFd fd, std::uint64_t number) {
                                       Serve(listener, std::move(fd), number);
                                   });
}

void HttpServer::Serve(Listener& listener, UniqueFd fd, std::uint64_t number) {
    // Head and body go out as separate sends: without this the body of a
    // small answer would wait for the client's acknowledgement of the head,
    // which is what --split-writes is for.
    if (!m_settings.splitWrites) {
        const int on = 1;
        setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    const int served = fd.Get();
    {
        Connection connection(std::move(fd), listener.Stopping());
        try {
            ServeRequests(connection, number);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmere-standin: %s\n", error.what());
        }
        // Before the connection closes the socket.
        listener.Forget(served);
    }
}

void HttpServer::ServeRequests(Connection& connection, std::uint64_t number) {
    const std::chrono::milliseconds idleLimit(m_settings.idleMs);
    for (int answered = 0;; ++answered) {
        const std::chrono::milliseconds wait = answered == 0 ? kFirstRequestLimit : idleLimit;
        if (m_settings.dropAfter > 0 && answered == m_settings.dropAfter) {
            connection.DropNextRequest(wait);
            return;
        }
        HttpRequest request;
        switch (connection.ReadRequest(wait, request)) {
        case Connection::Arrival::Idle:
            return;
        case Connection::Arrival::Bad:
            connection.AnswerBadRequest();
            return;
        case Connection::Arrival::Request:
            break;
        }
        request.connection = number;
        const HttpResponse response = m_handler(request);
        if (m_settings.silentAfter > 0 && answered >= m_settings.silentAfter) {
            // As a server or proxy that keeps the connection but has stopped
            // serving it: the request is taken, and nothing comes back.
            HttpResponse silence;
            silence.delivery.mode = Delivery::Mode::Silent;
            connection.Answer(silence, false);
            return;
        }
        if (m_settings.delayMs > 0 && !connection.Pause(m_settings.delayMs)) {
            return;
        }
        const bool keepAlive = ClientKeepsAlive(request);
        if (!connection.Answer(response, keepAlive)) {
            return;
        }
        if (response.unasked && !SendUnasked(connection, response, number)) {
            return;
        }
    }
}

bool HttpServer::SendUnasked(Connection& connection, const HttpResponse& response,
                             std::uint64_t number) {
    if (!connection.Pause(response.unaskedAfterMs)) {
        return false;
    }
    std::string bytes = connection.WholeAnswer(*response.unasked, true);
    // The client's next request has come meanwhile: its true answer follows
    // the unasked one, at once in the same write as a server's queue would
    // send them, or held back as by a slower part of the server.
    HttpRequest next;
    if (connection.ReadRequest(std::chrono::milliseconds(20), next) !=
        Connection::Arrival::Request) {
        return connection.SendRaw(bytes);
    }
    next.connection = number;
    const std::string answer = connection.WholeAnswer(m_handler(next), true);
    if (response.heldMs == 0) {
        return connection.SendRaw(bytes + answer);
    }
    return connection.SendRaw(bytes) && connection.Pause(response.heldMs) &&
           connection.SendRaw(answer);
}
