#include "tools/standin/http_server.h"

#include "tools/standin/connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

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

UniqueFd ListenOn(const std::string& address, int port, int& boundPort) {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        throw SystemError("socket");
    }
    const int on = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) {
        throw std::runtime_error("not an IPv4 address: " + address);
    }
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        listen(fd.Get(), SOMAXCONN) != 0) {
        throw SystemError("cannot listen on " + address + ":" + std::to_string(port));
    }
    socklen_t length = sizeof socketAddress;
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&socketAddress), &length);
    boundPort = ntohs(socketAddress.sin_port);
    return fd;
}

HttpServer::HttpServer(const ServerSettings& settings, Handler handler)
    : m_settings(settings), m_handler(std::move(handler)) {
    m_listenFd = ListenOn(settings.address, settings.port, m_port);

    m_wakeFd = UniqueFd(eventfd(0, EFD_CLOEXEC));
    if (!m_wakeFd) {
        throw SystemError("eventfd");
    }
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    m_stopping = true;
    const std::uint64_t one = 1;
    if (write(m_wakeFd.Get(), &one, sizeof one) < 0) {
        // The accept loop also stops on its own poll timeout.
    }
    m_acceptThread.join();
    std::unique_lock lock(m_mutex);
    for (const int fd : m_openFds) {
        shutdown(fd, SHUT_RDWR);
    }
    m_idle.wait(lock, [this] { return m_running == 0; });
}

void HttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd entries[2] = {{m_listenFd.Get(), POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
        if (poll(entries, 2, 1000) <= 0 || (entries[0].revents & POLLIN) == 0) {
            continue;
        }
        UniqueFd fd(accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!fd) {
            continue;
        }
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            break;
        }
        // Head and body go out as separate sends: without this the body of a
        // small answer would wait for the client's acknowledgement of the head,
        // which is what --split-writes is for.
        if (!m_settings.splitWrites) {
            const int on = 1;
            setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        m_openFds.insert(fd.Get());
        ++m_running;
        const std::uint64_t number = ++m_accepted;
        std::thread([this, fd = std::move(fd), number]() mutable {
            Serve(std::move(fd), number);
        }).detach();
    }
}

void HttpServer::Serve(UniqueFd fd, std::uint64_t number) {
    const int served = fd.Get();
    {
        Connection connection(std::move(fd), m_stopping);
        try {
            ServeRequests(connection, number);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmere-standin: %s\n", error.what());
        }
        // The fd leaves the set before the connection closes it, so that a
        // stop never shuts down a number the system has handed out again.
        std::lock_guard lock(m_mutex);
        m_openFds.erase(served);
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_idle.notify_all();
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
