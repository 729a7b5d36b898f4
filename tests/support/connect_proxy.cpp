/*
 * Reads one request head from each loopback connection and answers it as the plan says: a 407, a
 * tunnel to another loopback port, or a 502 when that port can't be reached. Serve handles one
 * connection and hands it to Relay once both ends are joined. The list of recorded CONNECTs also
 * marks the position in the plan, so one mutex guards both. Waits for data are cut into short
 * slices so that the listener's stop flag is noticed.
 */
#include "support/connect_proxy.h"

#include "tools/standin/listener.h"
#include "tools/standin/socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int kSliceMs = 100;
// Checked before each read, so a head can outgrow it by one read of up to 4096 bytes.
constexpr std::size_t kMaxHead = 16384;

bool SendText(int fd, const std::string& text) {
    return SendAllTo(fd, text.data(), text.size());
}

// Waits for fd to be readable, in slices so that a stop is seen; false once
// stopping.
bool WaitReadable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, kSliceMs);
        if (ready > 0) {
            return true;
        }
        // A signal that interrupts poll is no failure: the loop looks at stopping and waits again.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// Carries bytes both ways until either side closes.
void Relay(int client, int server, const std::atomic<bool>& stopping) {
    char buffer[16384];
    while (!stopping) {
        pollfd entries[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(entries, 2, kSliceMs) <= 0) {
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            // A hang-up or error also goes on to recv, which reports it and ends the relay;
            // skipped here, it would make poll return at once again and again.
            if ((entries[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const int from = side == 0 ? client : server;
            const int to = side == 0 ? server : client;
            const ssize_t got = recv(from, buffer, sizeof buffer, 0);
            if (got <= 0 || !SendAllTo(to, buffer, static_cast<std::size_t>(got))) {
                return;
            }
        }
    }
}

} // namespace

ConnectProxy::ConnectProxy(std::vector<int> plan) : m_plan(std::move(plan)) {
    m_listener = std::make_unique<Listener>("127.0.0.1", 0, 0,
                                            [this](Listener& listener, UniqueFd fd, std::uint64_t) {
                                                Serve(fd, listener.Stopping());
                                                // Before fd closes the socket.
                                                listener.Forget(fd.Get());
                                            });
}

// Defined here because destroying the unique_ptr needs the complete Listener, which the header
// only declares.
ConnectProxy::~ConnectProxy() = default;

int ConnectProxy::Port() const {
    return m_listener->Port();
}

std::vector<ConnectProxy::Connect> ConnectProxy::Connects() const {
    std::lock_guard lock(m_mutex);
    return m_connects;
}

void ConnectProxy::Serve(const UniqueFd& client, const std::atomic<bool>& stopping) {
    std::string head;
    std::size_t end = std::string::npos;
    char buffer[4096];
    // Searches the whole head after each read, so a blank line split between two reads is still
    // found.
    while ((end = head.find("\r\n\r\n")) == std::string::npos) {
        if (head.size() > kMaxHead || !WaitReadable(client.Get(), stopping)) {
            return;
        }
        const ssize_t got = recv(client.Get(), buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t blank = head.find(' ');
    const std::size_t second = head.find(' ', blank + 1);
    if (head.rfind("CONNECT ", 0) != 0 || second == std::string::npos) {
        SendText(client.Get(), "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n"
                               "Connection: close\r\n\r\n");
        return;
    }
    int step = kLogin;
    {
        std::lock_guard lock(m_mutex);
        // The count before push_back is this request's index: with plan {5000, 0} the first meets
        // 5000, all later ones 0. The empty check keeps size() - 1 from wrapping.
        step = m_plan.empty() ? kLogin : m_plan[std::min(m_connects.size(), m_plan.size() - 1)];
        m_connects.push_back({head.substr(blank + 1, second - blank - 1), step});
    }
    if (step == kLogin) {
        SendText(client.Get(), "HTTP/1.1 407 Proxy Authentication Required\r\n"
                               "Proxy-Authenticate: Basic realm=\"proxy\"\r\n"
                               "Content-Length: 0\r\nConnection: close\r\n\r\n");
        shutdown(client.Get(), SHUT_WR);
        return;
    }
    const UniqueFd server = ConnectToLoopback(step);
    if (!server) {
        SendText(client.Get(), "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n"
                               "Connection: close\r\n\r\n");
        return;
    }
    // Whatever came after the head already belongs to the tunnel.
    if (!SendText(client.Get(), "HTTP/1.1 200 Connection established\r\n\r\n") ||
        !SendText(server.Get(), head.substr(end + 4))) {
        return;
    }
    Relay(client.Get(), server.Get(), stopping);
}
