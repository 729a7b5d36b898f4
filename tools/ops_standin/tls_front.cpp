/*
 * Ends TLS on the listening port, passes the decrypted bytes to a plain server on the loopback and
 * sends that server's answers back encrypted. The constructor prepares one OpenSSL context that
 * all connections share. Relay then takes a connection through its handshake, a line in the
 * handshake log, a connection to the backend and a loop that copies both ways until a side closes
 * or the server stops. Waits on the sockets are short polls, after which the stop flag is looked
 * at again.
 */
#include "tools/ops_standin/tls_front.h"

#include "tools/standin/listener.h"
#include "tools/standin/socket_io.h"

#include <openssl/err.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kHandshakeLimit = std::chrono::seconds(10);
// Polls are cut into slices so that a stopping server is noticed.
constexpr int kSliceMs = 200;

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

std::string OpenSslError(const std::string& what) {
    char text[256] = "";
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return what + ": " + text;
}

// Waits until fd is ready for what OpenSSL wants next; false on a failure
// that is not one of waiting.
bool WaitFor(SSL* ssl, int fd, int result, int ms) {
    // SSL_get_error has to follow the failed call directly and on the same thread, as it also
    // looks at that thread's error queue. True comes back on a timeout or an interrupting signal
    // as well, so it means "try again", not "ready": the caller repeats its call and checks its
    // own stop flag or deadline.
    const int error = SSL_get_error(ssl, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
        return false;
    }
    pollfd entry{fd, static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    return poll(&entry, 1, ms) >= 0 || errno == EINTR;
}

bool WriteTls(SSL* ssl, int fd, const char* data, int size, const std::atomic<bool>& stopping) {
    while (!stopping) {
        // After a wait the same buffer and size are passed again, as OpenSSL demands of a repeated
        // write.
        const int written = SSL_write(ssl, data, size);
        if (written > 0) {
            return true; // without partial writes, all of it
        }
        if (!WaitFor(ssl, fd, written, kSliceMs)) {
            return false;
        }
    }
    return false;
}

UniqueFd ConnectToBackend(int port) {
    UniqueFd fd = ConnectToLoopback(port);
    if (!fd) {
        return fd;
    }
    const int on = 1;
    // Without this, a small piece could be held back until the one before it is acknowledged,
    // which would slow short requests.
    setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

TlsFront::TlsFront(const std::string& address, int port, const std::string& certPath,
                   const std::string& keyPath, int backendPort, RequestLog& handshakes)
    : m_context(SSL_CTX_new(TLS_server_method())), m_backendPort(backendPort),
      m_handshakes(handshakes) {
    if (!m_context) {
        throw std::runtime_error(OpenSslError("SSL_CTX_new"));
    }
    SSL_CTX_set_min_proto_version(m_context.get(), TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(m_context.get(), certPath.c_str()) != 1) {
        throw std::runtime_error(OpenSslError("cannot load the certificate " + certPath));
    }
    // The certificate is loaded first because the key is checked against it; a key that belongs to
    // another certificate ends in this error too.
    if (SSL_CTX_use_PrivateKey_file(m_context.get(), keyPath.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(m_context.get()) != 1) {
        throw std::runtime_error(OpenSslError("cannot load the key " + keyPath));
    }
    // Created last, because a connection may need the finished context as soon as the listener
    // exists.
    m_listener =
        std::make_unique<Listener>(address, port, SOCK_NONBLOCK,
                                   [this](Listener& listener, UniqueFd fd, std::uint64_t number) {
                                       Relay(fd, number, listener.Stopping());
                                       // Before fd closes the socket.
                                       listener.Forget(fd.Get());
                                   });
}

void TlsFront::Relay(const UniqueFd& client, std::uint64_t number,
                     const std::atomic<bool>& stopping) {
    const std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(m_context.get()));
    if (!ssl || SSL_set_fd(ssl.get(), client.Get()) != 1) {
        return;
    }
    const std::string connection = std::to_string(number) + "\t";
    const auto deadline = Clock::now() + kHandshakeLimit;
    // Each SSL_accept carries the handshake on from where it had to wait. The deadline covers the
    // handshake as a whole, so a client that sends a byte now and then is still dropped after
    // about ten seconds.
    for (int result; (result = SSL_accept(ssl.get())) != 1;) {
        if (stopping || Clock::now() > deadline ||
            !WaitFor(ssl.get(), client.Get(), result, kSliceMs)) {
            // A client that does not speak TLS, that refused the certificate,
            // or not in time.
            m_handshakes.WriteLine(connection + "failed\n");
            return;
        }
    }
    m_handshakes.WriteLine(connection +
                           (SSL_session_reused(ssl.get()) == 1 ? "resumed\n" : "full\n"));
    // Opened only after the handshake, so a client that fails it never causes a connection to the
    // backend.
    const UniqueFd backend = ConnectToBackend(m_backendPort);
    if (!backend) {
        return;
    }
    char buffer[16384];
    bool open = true;
    while (open && !stopping) {
        // Bytes OpenSSL has already decrypted do not show on the socket.
        if (SSL_pending(ssl.get()) == 0) {
            pollfd entries[2] = {{client.Get(), POLLIN, 0}, {backend.Get(), POLLIN, 0}};
            if (poll(entries, 2, kSliceMs) <= 0) {
                continue;
            }
            // The backend goes first: when both sides have data, the client's waits for a later
            // turn. A hang-up counts as readable so that recv can return 0 and end the relay.
            if ((entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t got = recv(backend.Get(), buffer, sizeof buffer, 0);
                if (got <= 0) {
                    SSL_shutdown(ssl.get()); // the server closed: so does the relay
                    return;
                }
                open = WriteTls(ssl.get(), client.Get(), buffer, static_cast<int>(got), stopping);
                continue;
            }
            if ((entries[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
        }
        const int got = SSL_read(ssl.get(), buffer, sizeof buffer);
        if (got > 0) {
            open = SendAllTo(backend.Get(), buffer, static_cast<std::size_t>(got));
        } else if (SSL_get_error(ssl.get(), got) != SSL_ERROR_WANT_READ) {
            open = false; // the client closed or broke the connection
        }
    }
}
