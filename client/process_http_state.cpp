#include "client/process_http_state.h"

#include "client/trace.h"

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ProcessHttpState {
namespace {

// All that the kernel has received on a TCP socket so far; nothing where it
// does not tell (no TCP_INFO, or a kernel older than 4.1).
std::optional<std::uint64_t> BytesReceived(int fd) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
        return std::nullopt;
    }
    return info.tcpi_bytes_received;
}

// Bytes are waiting to be read on the socket.
bool WaitingBytes(int fd) {
    char byte = 0;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// The request of handle goes out over TLS.
bool SpeaksTls(CURL* handle) {
    const char* scheme = nullptr;
    return handle != nullptr && curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme) == CURLE_OK &&
           scheme != nullptr && curl_strequal(scheme, "https") != 0;
}

// The sockets of libcurl's connections, so that a connection can be looked at
// before a request goes out on it, after its answer, and ended.
class Sockets {
public:
    static curl_socket_t Open(void* self, curlsocktype, curl_sockaddr* address) {
        const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0) {
            return CURL_SOCKET_BAD;
        }
        auto* sockets = static_cast<Sockets*>(self);
        std::lock_guard lock(sockets->m_mutex);
        sockets->m_connections[fd] = Connection{++sockets->m_opened, 0};
        return fd;
    }

    static int Close(void* self, curl_socket_t fd) {
        auto* sockets = static_cast<Sockets*>(self);
        {
            std::lock_guard lock(sockets->m_mutex);
            sockets->m_connections.erase(fd);
        }
        return close(fd);
    }

    // Called once the connection for a request is ready, new or reused.
    // An HTTP/1.1 server sends nothing unasked, so bytes already waiting on it
    // are the rest of an earlier answer that ran past its announced length, or
    // an answer nobody asked for: taken as this request's answer, they would
    // splice two answers together. Such a connection is ended here; the
    // request then fails to go out on it, as on a connection that died while
    // idle, and libcurl sends it again on a new connection.
    static int BeforeRequest(void* data, char* primaryIp, char* localIp, int primaryPort,
                             int localPort) {
        auto& use = *static_cast<ConnectionUse*>(data);
        Sockets& sockets = TheSockets();
        std::string note;
        {
            std::lock_guard lock(sockets.m_mutex);
            for (auto& [fd, connection] : sockets.m_connections) {
                if (Address(fd, &getsockname) != Endpoint(localIp, localPort) ||
                    Address(fd, &getpeername) != Endpoint(primaryIp, primaryPort)) {
                    continue;
                }
                CURL* const handle = use.handle;
                use = ConnectionUse{fd, connection.id, connection.requests > 0,
                                    std::chrono::steady_clock::now(), BytesReceived(fd)};
                use.tls = SpeaksTls(handle);
                use.handle = handle;
                sockets.m_last = use;
                ++connection.requests;
                connection.tls = use.tls;
                note = "* connection " + std::to_string(connection.id) + " (" +
                       Endpoint(primaryIp, primaryPort) + "): " + (use.reused ? "reused" : "new");
                if (!use.tls && WaitingBytes(fd)) {
                    shutdown(fd, SHUT_WR);
                    note += ", holds bytes nobody asked for: not used";
                }
                break;
            }
        }
        if (!note.empty()) {
            TraceConnection(note);
        }
        return CURL_PREREQFUNC_OK;
    }

    // Before a request looks for a connection. A kept TLS connection that the
    // server has closed still holds the server's close_notify record, which
    // libcurl's look at the socket takes for a live connection: the request
    // would go out on it, fail, and go again on a new connection, with the
    // words of that first failure left in the error buffer in place of the
    // request's own. With what it holds read out, it shows closed, and
    // libcurl sets it aside.
    void EmptyClosedTls() {
        std::lock_guard lock(m_mutex);
        for (const auto& [fd, connection] : m_connections) {
            pollfd entry{fd, POLLRDHUP, 0};
            if (!connection.tls || poll(&entry, 1, 0) <= 0 ||
                (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char scratch[4096];
            while (recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
            }
        }
    }

    // Whether the connection use names is still the one libcurl holds open:
    // a descriptor number is given again once its socket is closed.
    bool StillOpen(const ConnectionUse& use) {
        const auto found = m_connections.find(use.fd);
        return found != m_connections.end() && found->second.id == use.id;
    }

    std::mutex m_mutex;
    ConnectionUse m_last; // of the latest request

private:
    struct Connection {
        std::uint64_t id = 0;
        std::uint64_t requests = 0; // that went out on it
        bool tls = false;           // its requests speak TLS
    };

    static Sockets& TheSockets();

    static std::string Endpoint(const char* ip, int port) {
        return std::string(ip != nullptr ? ip : "") + ":" + std::to_string(port);
    }

    // "address:port" of one end of a socket, as libcurl writes them.
    static std::string Address(int fd, int (*which)(int, sockaddr*, socklen_t*)) {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        if (which(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
            return {};
        }
        char text[INET6_ADDRSTRLEN] = "";
        int port = 0;
        if (storage.ss_family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(&storage);
            inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
            port = ntohs(address->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(&storage);
            inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text);
            port = ntohs(address->sin6_port);
        }
        return Endpoint(text, port);
    }

    std::uint64_t m_opened = 0;
    std::map<int, Connection> m_connections;
};

struct Share {
    Share() : handle(curl_share_init()) {
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        // Open connections and name look-ups outlive the request that made
        // them, so that the next request to the same host or through the same
        // proxy goes out on the same connection. libcurl does not support a
        // shared connection cache in use by two threads at the same moment;
        // here at most one request runs at a time (one job, one worker, one
        // FetchUrl after the other), and the locks order the hand-over from
        // one job's worker thread to the next. A connection that a request
        // left half-read (cancelled, refused or cut short) is closed by
        // libcurl, never put back.
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        // TLS sessions too: a new connection to a server that closed an idle
        // one resumes the session it had (an abbreviated handshake) instead
        // of a full handshake with its certificate and key exchange.
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Share() { curl_share_cleanup(handle); }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Requests are made one at a time, but from a new worker thread for each
    // job: the locks keep libcurl's view of the shared data consistent across
    // them. libcurl wants one lock per kind of data.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Share*>(self)->MutexFor(data).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Share*>(self)->MutexFor(data).unlock();
    }

    std::mutex& MutexFor(curl_lock_data data) {
        const auto index = static_cast<std::size_t>(data);
        return mutexes[index < mutexes.size() ? index : 0];
    }

    // Before the handle: the cleanup of the handle closes the connections it
    // still holds, and with them their sockets.
    Sockets sockets;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
    CURLSH* handle;
};

Share& TheShare() {
    static Share share;
    return share;
}

Sockets& Sockets::TheSockets() {
    return TheShare().sockets;
}

} // namespace

CURLSH* ShareHandle() {
    return TheShare().handle;
}

void Attach(CURL* curl, ConnectionUse& use) {
    Share& share = TheShare();
    Sockets& sockets = share.sockets;
    use = ConnectionUse{};
    use.handle = curl;
    sockets.EmptyClosedTls();
    curl_easy_setopt(curl, CURLOPT_SHARE, share.handle);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Sockets::Open);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &sockets);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Sockets::Close);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &sockets);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &Sockets::BeforeRequest);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &use);
}

bool HasUnaskedBytes(const ConnectionUse& use) {
    Sockets& sockets = TheShare().sockets;
    std::lock_guard lock(sockets.m_mutex);
    return !use.tls && sockets.StillOpen(use) && WaitingBytes(use.fd);
}

void Discard(const ConnectionUse& use, const char* why) {
    Sockets& sockets = TheShare().sockets;
    {
        std::lock_guard lock(sockets.m_mutex);
        if (!sockets.StillOpen(use)) {
            return;
        }
        // libcurl finds the connection dead when a request next looks for
        // one, closes it and opens a new one.
        shutdown(use.fd, SHUT_RDWR);
    }
    TraceConnection("* connection " + std::to_string(use.id) + ": not used again, " + why);
}

void DiscardLast(const char* why) {
    ConnectionUse last;
    {
        Sockets& sockets = TheShare().sockets;
        std::lock_guard lock(sockets.m_mutex);
        last = sockets.m_last;
    }
    Discard(last, why);
}

bool AnswerHasBegun(const ConnectionUse& use) {
    if (!use.Known() || !use.receivedBefore) {
        return false;
    }
    const std::optional<std::uint64_t> now = BytesReceived(use.fd);
    return now && *now > *use.receivedBefore;
}

void AcknowledgePromptly(const ConnectionUse& use) {
#ifdef TCP_QUICKACK
    if (use.Known()) {
        const int on = 1;
        setsockopt(use.fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }
#else
    (void)use;
#endif
}

} // namespace ProcessHttpState
