/*
 * Opens a listening TCP socket and serves accepted connections on detached threads. One accept
 * thread polls the socket together with an eventfd, records each new connection in m_openFds and
 * m_running under m_mutex, and hands it to m_serve. The destructor ends the accept thread first,
 * then shuts down the recorded sockets and waits until m_running is back to 0.
 */
#include "tools/standin/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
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
    // With port 0 the system picks the port at bind, so the number is read back from the socket,
    // not copied from the argument.
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&socketAddress), &length);
    boundPort = ntohs(socketAddress.sin_port);
    return fd;
}

Listener::Listener(const std::string& address, int port, int acceptFlags, Serve serve)
    : m_acceptFlags(acceptFlags | SOCK_CLOEXEC), m_serve(std::move(serve)) {
    m_listenFd = ListenOn(address, port, m_port);
    m_wakeFd = UniqueFd(eventfd(0, EFD_CLOEXEC));
    if (!m_wakeFd) {
        throw SystemError("eventfd");
    }
    // Started last, since the loop uses both descriptors and m_serve as soon as it runs.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

Listener::~Listener() {
    m_stopping = true;
    const std::uint64_t one = 1;
    if (write(m_wakeFd.Get(), &one, sizeof one) < 0) {
        // The accept loop also stops on its own poll timeout.
    }
    // Joined before m_mutex is taken: the loop locks it too, and after the join no new socket can
    // enter m_openFds.
    m_acceptThread.join();
    std::unique_lock lock(m_mutex);
    for (const int fd : m_openFds) {
        shutdown(fd, SHUT_RDWR);
    }
    m_idle.wait(lock, [this] { return m_running == 0; });
}

void Listener::Forget(int fd) {
    std::lock_guard lock(m_mutex);
    m_openFds.erase(fd);
}

void Listener::AcceptLoop() {
    while (!m_stopping) {
        pollfd entries[2] = {{m_listenFd.Get(), POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
        if (poll(entries, 2, 1000) <= 0 || (entries[0].revents & POLLIN) == 0) {
            continue;
        }
        UniqueFd fd(accept4(m_listenFd.Get(), nullptr, nullptr, m_acceptFlags));
        if (!fd) {
            continue;
        }
        std::lock_guard lock(m_mutex);
        // A stop may have come between the poll and here; the break then drops fd unserved.
        if (m_stopping) {
            break;
        }
        m_openFds.insert(fd.Get());
        ++m_running;
        const std::uint64_t number = ++m_accepted;
        std::thread([this, fd = std::move(fd), number]() mutable {
            m_serve(*this, std::move(fd), number);
            // Notifying under the lock keeps the destructor from returning, and m_idle from being
            // destroyed, during notify_all.
            std::lock_guard done(m_mutex);
            --m_running;
            m_idle.notify_all();
        }).detach();
    }
}
