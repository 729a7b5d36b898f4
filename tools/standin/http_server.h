// The listening socket on 127.0.0.1: one thread accepts, and each connection
// is served on a thread of its own, so that a stalled answer never holds up
// another client.
#pragma once

#include "tools/standin/http_request.h"
#include "tools/standin/http_response.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Binds 127.0.0.1:port (0: a free port) and starts accepting. Throws
    // std::runtime_error when the port cannot be had.
    HttpServer(int port, Handler handler);
    // Stops accepting, ends every open connection and waits for their threads.
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int Port() const { return m_port; }

private:
    void AcceptLoop();
    void Serve(int fd);

    Handler m_handler;
    int m_listenFd = -1;
    int m_wakeFd = -1; // an eventfd that ends the accept loop
    int m_port = 0;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::set<int> m_openFds; // connections being served, shut down on stop
    int m_running = 0;       // connection threads not yet finished

    std::thread m_acceptThread;
};
