// A TCP relay on 127.0.0.1 that turns loopback into a long link, for the
// long-link benchmark where network namespaces cannot be had: a new
// connection costs one round trip before its first byte goes on (the
// handshake), and every byte reaches the other side half a round trip after
// it was sent, in both directions.
//
//   bench_delay_relay RTT_MS TARGET_PORT
//
// Relays every connection it accepts to 127.0.0.1:TARGET_PORT. Prints
// "listening on 127.0.0.1:PORT" once it listens, and ends on SIGINT or SIGTERM.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read from one side, due at the other; an empty piece with fin set
// stands for the end of that side's data.
struct Piece {
    Clock::time_point due;
    std::string bytes;
    bool fin = false;
};

struct Direction {
    int from;
    int to;
    Clock::time_point earliest; // nothing is read before this counts as sent
    std::deque<Piece> queue;
    bool reading = true;
    bool finished = false; // the end has been passed on
};

void NoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    NoDelay(fd);
    return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Relay(int client, int targetPort, std::chrono::microseconds rtt) {
    const int server = ConnectTo(targetPort);
    if (server < 0) {
        close(client);
        return;
    }
    NoDelay(client);
    const auto half = rtt / 2;
    const Clock::time_point accepted = Clock::now();
    // The client's first byte leaves once its handshake would have ended.
    Direction directions[2] = {{client, server, accepted + rtt, {}},
                               {server, client, accepted, {}}};

    while (!(directions[0].finished && directions[1].finished)) {
        Clock::time_point now = Clock::now();
        for (Direction& direction : directions) {
            while (!direction.queue.empty() && direction.queue.front().due <= now) {
                const Piece piece = std::move(direction.queue.front());
                direction.queue.pop_front();
                if (piece.fin) {
                    shutdown(direction.to, SHUT_WR);
                    direction.finished = true;
                } else if (!WriteAll(direction.to, piece.bytes)) {
                    direction.queue.clear();
                    direction.reading = false;
                    direction.finished = true;
                }
            }
        }
        pollfd entries[2];
        nfds_t count = 0;
        Direction* polled[2];
        Clock::time_point next = now + std::chrono::seconds(1);
        for (Direction& direction : directions) {
            if (direction.reading) {
                entries[count] = {direction.from, POLLIN, 0};
                polled[count++] = &direction;
            }
            if (!direction.queue.empty()) {
                next = std::min(next, direction.queue.front().due);
            }
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
        if (poll(entries, count, static_cast<int>(std::max<long long>(wait.count(), 0))) <= 0) {
            continue;
        }
        now = Clock::now();
        for (nfds_t i = 0; i < count; ++i) {
            if (entries[i].revents == 0) {
                continue;
            }
            Direction& direction = *polled[i];
            char buffer[65536];
            const ssize_t got = recv(direction.from, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            const Clock::time_point due = std::max(now, direction.earliest) + half;
            if (got <= 0) {
                direction.queue.push_back({due, {}, true});
                direction.reading = false;
            } else {
                direction.queue.push_back(
                    {due, std::string(buffer, static_cast<std::size_t>(got))});
            }
        }
    }
    close(client);
    close(server);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_delay_relay RTT_MS TARGET_PORT\n");
        return 2;
    }
    const long rttMs = std::strtol(argv[1], nullptr, 10);
    const long targetPort = std::strtol(argv[2], nullptr, 10);
    if (rttMs < 0 || rttMs > 10000 || targetPort <= 0 || targetPort > 65535) {
        std::fprintf(stderr, "bench_delay_relay: RTT_MS 0 to 10000, TARGET_PORT 1 to 65535\n");
        return 2;
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "bench_delay_relay: cannot listen: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    const std::chrono::microseconds rtt = std::chrono::milliseconds(rttMs);
    std::thread([listener, targetPort, rtt] {
        while (true) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                std::thread(Relay, client, static_cast<int>(targetPort), rtt).detach();
            }
        }
    }).detach();

    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
