// HTTPS for the OPS stand-in: a TLS server (OpenSSL) in front of the plain
// HTTP server, relaying each TLS connection's decrypted bytes to a
// connection of its own to the plain server on loopback. The HTTP side and
// its faults stay as they are, and each TLS connection is one connection
// there, so the request log's connection numbers still count them. Each
// handshake is logged: a full one, one that resumed a session the client
// had from an earlier connection (OpenSSL's session tickets and cache), or
// one that failed.
#pragma once

#include "files/unique_fd.h"
#include "tools/standin/listener.h"
#include "tools/standin/request_log.h"

#include <openssl/ssl.h>

#include <atomic>
#include <memory>
#include <string>

class TlsFront {
public:
    // Listens on address:port (0: a free port) with the certificate chain
    // and key in these PEM files, relaying to 127.0.0.1:backendPort, and
    // logs one line per handshake to handshakes: the connection's number (1
    // for the first accepted), TAB, "full", "resumed" or "failed". Throws
    // std::runtime_error when the files do not load or the port cannot be
    // had.
    TlsFront(const std::string& address, int port, const std::string& certPath,
             const std::string& keyPath, int backendPort, RequestLog& handshakes);
    // The listener, destroyed first, stops accepting, ends every relay and
    // waits for their threads.
    ~TlsFront() = default;

    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    int Port() const { return m_listener->Port(); }

private:
    struct ContextDeleter {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };

    void Relay(const UniqueFd& client, std::uint64_t number, const std::atomic<bool>& stopping);

    std::unique_ptr<SSL_CTX, ContextDeleter> m_context;
    const int m_backendPort;
    RequestLog& m_handshakes;
    // Last: its threads use the members above until it is gone.
    std::unique_ptr<Listener> m_listener;
};
