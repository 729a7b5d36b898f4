/*
 * Holds a loopback TCP port open without accepting from it, so a test can see that a client came
 * or make the next one wait. The constructor picks the port, and the other two methods read and
 * fill the socket's queue.
 */
#include "support/loopback_listener.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

} // namespace

LoopbackListener::LoopbackListener() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Port 0 lets the system choose a free one; getsockname then writes the chosen port into
    // address, from where m_port takes it.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // A backlog of 0 holds one connection; the one after it is never answered.
    EXPECT_TRUE(m_socket &&
                ::bind(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) ==
                    0 &&
                ::listen(m_socket.Get(), 0) == 0 &&
                ::getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        << "no listening socket on 127.0.0.1";
    m_port = ntohs(address.sin_port);
}

bool LoopbackListener::Connected() const {
    // A listening socket polls as readable while a connection waits to be accepted; the time-out
    // of 0 makes this a look without waiting.
    pollfd entry{m_socket.Get(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

// Expects an empty queue, as this connect blocks and would itself hang on a full one.
void LoopbackListener::FillQueue() {
    UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(m_port);
    ASSERT_TRUE(client);
    ASSERT_EQ(::connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
              0);
    m_fillers.push_back(std::move(client));
    // The connection counts once the system has queued it.
    for (int wait = 0; wait < 100 && !Connected(); ++wait) {
        ::poll(nullptr, 0, 10);
    }
    ASSERT_TRUE(Connected());
}
