// A listening TCP socket whose connections are each served on a thread of
// their own, and ended together when it stops: shared by the HTTP server and
// the second stand-in's TLS front.
#pragma once

#include "files/unique_fd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// A listening TCP socket on the IPv4 address and port (0: a free port);
// boundPort receives the port it took. Throws std::runtime_error when the
// address or the port cannot be had.
UniqueFd ListenOn(const std::string& address, int port, int& boundPort);

class Listener {
public:
    // Serves one accepted connection, on its own thread: the listener (which
    // may not be in its owner's hands yet), the socket, and its number (1 for
    // the first connection accepted, 2 for the next, ...).
    using Serve = std::function<void(Listener& listener, UniqueFd fd, std::uint64_t number)>;

    // Binds address:port and starts accepting, each socket accepted with
    // acceptFlags (SOCK_CLOEXEC always). Throws std::runtime_error when the
    // address or the port cannot be had.
    Listener(const std::string& address, int port, int acceptFlags, Serve serve);
    // Stops accepting, shuts down every connection still being served and
    // waits for their threads.
    ~Listener();

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return m_port; }
    // Set once the listener stops; a connection's waits end early then.
    const std::atomic<bool>& Stopping() const { return m_stopping; }
    // Called by serve before it closes its socket, so that a stop never shuts
    // down a number the system has handed out again.
    void Forget(int fd);

private:
    void AcceptLoop();

    const int m_acceptFlags;
    Serve m_serve;
    UniqueFd m_listenFd;
    UniqueFd m_wakeFd; // an eventfd that ends the accept loop
    int m_port = 0;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::set<int> m_openFds; // connections being served, shut down on stop
    int m_running = 0;       // connection threads not yet finished
    std::uint64_t m_accepted = 0;

    std::thread m_acceptThread;
};
