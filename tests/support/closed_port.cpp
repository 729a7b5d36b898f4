/*
 * Finds a free port by binding a socket to port 0, which makes the system choose one, and reading
 * the choice back.
 */
#include "support/closed_port.h"

#include "files/unique_fd.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

LoopbackPort ClosedPort() {
    const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!socket ||
        ::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {0, std::string("no loopback port to be had: ") + std::strerror(errno)};
    }
    // The socket never listened and is closed on return, so a connection to the port is refused
    // unless another program takes it meanwhile.
    return {ntohs(address.sin_port), {}};
}
