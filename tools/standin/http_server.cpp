#include "tools/standin/http_server.h"

#include "tools/standin/connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

HttpServer::HttpServer(int port, Handler handler) : m_handler(std::move(handler)) {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        throw SystemError("socket");
    }
    const int on = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, SOMAXCONN) != 0) {
        const std::runtime_error error =
            SystemError("cannot listen on 127.0.0.1:" + std::to_string(port));
        close(m_listenFd);
        throw error;
    }
    socklen_t length = sizeof address;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);

    m_wakeFd = eventfd(0, EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        const std::runtime_error error = SystemError("eventfd");
        close(m_listenFd);
        throw error;
    }
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    m_stopping = true;
    const std::uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
        // The accept loop also stops on its own poll timeout.
    }
    m_acceptThread.join();
    std::unique_lock lock(m_mutex);
    for (const int fd : m_openFds) {
        shutdown(fd, SHUT_RDWR);
    }
    m_idle.wait(lock, [this] { return m_running == 0; });
    close(m_listenFd);
    close(m_wakeFd);
}

void HttpServer::AcceptLoop() {
    while (!m_stopping) {
        pollfd entries[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(entries, 2, 1000) <= 0 || (entries[0].revents & POLLIN) == 0) {
            continue;
        }
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            close(fd);
            break;
        }
        m_openFds.insert(fd);
        ++m_running;
        std::thread([this, fd] { Serve(fd); }).detach();
    }
}

void HttpServer::Serve(int fd) {
    {
        Connection connection(fd, m_stopping);
        try {
            if (std::optional<HttpRequest> request = connection.ReadRequest()) {
                connection.Answer(m_handler(*request));
            } else {
                connection.AnswerBadRequest();
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmere-standin: %s\n", error.what());
        }
        // The fd leaves the set before the connection closes it, so that a
        // stop never shuts down a number the system has handed out again.
        std::lock_guard lock(m_mutex);
        m_openFds.erase(fd);
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_idle.notify_all();
}
