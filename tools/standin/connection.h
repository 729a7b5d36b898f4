// One client connection: reads requests one after the other and carries out
// each answer, faults included, at the level of the socket's bytes. A
// connection stays open for the next request while the client allows it and
// the answer went out whole with its length announced; an answer with a fault
// ends it ("Connection: close").
#pragma once

#include "files/unique_fd.h"
#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"

#include <atomic>
#include <chrono>
#include <string>

class Connection {
public:
    // Owns the connected socket fd. stopping is the server's flag; waits end
    // early once it is set.
    Connection(UniqueFd fd, const std::atomic<bool>& stopping);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    enum class Arrival {
        Request, // a complete, well-formed head, and its body
        Idle,    // nothing at all: the client closed, or sent nothing in time
        Bad,     // something that is no complete, well-formed head
    };

    // The next request head and, when Content-Length announces one, its body,
    // into request. The first byte may take up to idleLimit.
    Arrival ReadRequest(std::chrono::milliseconds idleLimit, HttpRequest& request);

    // Sends the answer as its delivery says. True when the connection stays
    // open for another request: keepAlive (the client allows it), and the
    // answer went out whole with its length announced. Otherwise the exchange
    // has been ended (close, reset or leaving it to the client); the socket
    // itself is closed by the destructor.
    bool Answer(const HttpResponse& response, bool keepAlive);

    // The answer's head and whole body as bytes, to be sent as they are;
    // for answers that go out whole, with their length announced.
    std::string WholeAnswer(const HttpResponse& response, bool keepAlive) const;
    // Sends bytes as they are; false when the connection has failed.
    bool SendRaw(const std::string& bytes);

    // An answer for a request that could not be read; ends the connection.
    void AnswerBadRequest();

    // Waits ms milliseconds; false when the client has gone or the server
    // stops. Nothing the client sends meanwhile is consumed.
    bool Pause(int ms);

    // Waits up to idleLimit for the next request to begin, then resets the
    // connection without reading it, as a server does whose idle limit runs
    // out just as the request arrives.
    void DropNextRequest(std::chrono::milliseconds idleLimit);

private:
    enum class Ending { Close, Reset, Leave };

    [[nodiscard]] bool WaitReadable(std::chrono::steady_clock::time_point deadline);
    // Appends what the client sent to m_buffer; false when it closed or the
    // connection failed.
    [[nodiscard]] bool Receive();
    bool SendAll(const char* data, std::size_t size);
    bool SendBody(const HttpResponse& response, std::uint64_t from, std::uint64_t to);
    // Returns when the client has closed its side, the server stops or the
    // stall limit has passed.
    void WaitForClientToLeave();
    void WaitUntilSent(std::chrono::milliseconds limit);
    void End(Ending ending);

    UniqueFd m_fd;
    const std::atomic<bool>& m_stopping;
    std::string m_buffer; // received, not yet part of a request
    bool m_ended = false;
};
