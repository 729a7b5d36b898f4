// The listening socket: one thread accepts, and each connection is served on
// a thread of its own, so that a stalled answer never holds up another
// client. A connection carries one request after the other while it stays
// open (HTTP/1.1 persistent connections).
#pragma once

#include "files/unique_fd.h"
#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"
#include "tools/standin/listener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Connection;

struct ServerSettings {
    std::string address = "127.0.0.1"; // IPv4 address to listen on
    int port = 0;                      // 0: a free port
    int delayMs = 0;                   // wait before every answer
    int idleMs = 5000;                 // how long an open connection waits for its next request
    int dropAfter = 0; // >0: after that many answers, the next request on the connection is dropped
    int silentAfter = 0;      // >0: after that many answers, requests on the connection get none
    bool splitWrites = false; // Nagle's rule stays on: head and body go out as two writes
};

class HttpServer {
public:
    // The handler sees each request with the number of its connection set.
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Binds address:port and starts accepting. Throws std::runtime_error when
    // the address or the port cannot be had.
    HttpServer(const ServerSettings& settings, Handler handler);
    // The listener, destroyed first, stops accepting, ends every open
    // connection and waits for their threads.
    ~HttpServer() = default;

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    const std::string& Address() const { return m_settings.address; }
    int Port() const { return m_listener->Port(); }

private:
    void Serve(Listener& listener, UniqueFd fd, std::uint64_t number);
    void ServeRequests(Connection& connection, std::uint64_t number);
    // Sends response's answer nobody asked for once its time has come, with
    // the answer of a request that came meanwhile right behind it. False
    // when the connection has ended.
    bool SendUnasked(Connection& connection, const HttpResponse& response, std::uint64_t number);

    const ServerSettings m_settings;
    Handler m_handler;
    // Last: its threads use the members above until it is gone.
    std::unique_ptr<Listener> m_listener;
};
