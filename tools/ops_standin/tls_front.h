// HTTPS for the OPS stand-in: a TLS server (OpenSSL) in front of the plain
// HTTP server, relaying each TLS connection's decrypted bytes to a
// connection of its own to the plain server on loopback. The HTTP side and
// its faults stay as they are, and each TLS connection is one connection
// there, so the request log's connection numbers still count them.
#pragma once

#include "files/unique_fd.h"

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class TlsFront {
public:
    // Listens on address:port (0: a free port) with the certificate chain
    // and key in these PEM files, relaying to 127.0.0.1:backendPort. Throws
    // std::runtime_error when the files do not load or the port cannot be
    // had.
    TlsFront(const std::string& address, int port, const std::string& certPath,
             const std::string& keyPath, int backendPort);
    // Stops accepting, ends every relay and waits for their threads.
    ~TlsFront();

    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    int Port() const { return m_port; }

private:
    struct ContextDeleter {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };

    void AcceptLoop();
    void Relay(const UniqueFd& client);

    std::unique_ptr<SSL_CTX, ContextDeleter> m_context;
    const int m_backendPort;
    UniqueFd m_listenFd;
    UniqueFd m_wakeFd; // an eventfd that ends the accept loop
    int m_port = 0;
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::set<int> m_openFds; // client sockets being relayed, shut down on stop
    int m_running = 0;

    std::thread m_acceptThread;
};
