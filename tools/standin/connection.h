// One client connection: reads one request and carries out one answer,
// faults included, at the level of the socket's bytes. Every answer ends the
// connection ("Connection: close").
#pragma once

#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"

#include <atomic>
#include <chrono>
#include <optional>

class Connection {
public:
    // Takes ownership of the connected socket fd. stopping is the server's
    // flag; waits end early once it is set.
    Connection(int fd, const std::atomic<bool>& stopping);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The request head and, when Content-Length announces one, its body.
    // Nothing when the client sent no complete, well-formed head.
    std::optional<HttpRequest> ReadRequest();

    // Sends the answer as its delivery says and ends the exchange (close,
    // reset or leaving it to the client); the socket itself is closed by the
    // destructor.
    void Answer(const HttpResponse& response);

    // An answer for a request that could not be read.
    void AnswerBadRequest();

private:
    enum class Ending { Close, Reset, Leave };

    bool WaitReadable(std::chrono::steady_clock::time_point deadline);
    bool SendAll(const char* data, std::size_t size);
    bool SendBody(const HttpResponse& response, std::uint64_t from, std::uint64_t to);
    // Waits ms milliseconds; false when the client has gone or the server stops.
    bool Pause(int ms);
    // Returns when the client has closed its side, the server stops or the
    // stall limit has passed; what the client sends meanwhile is dropped.
    void WaitForClientToLeave();
    void WaitUntilSent(std::chrono::milliseconds limit);
    void End(Ending ending);

    int m_fd;
    const std::atomic<bool>& m_stopping;
    bool m_ended = false;
};
