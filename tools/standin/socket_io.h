// Socket steps that the stand-ins and the tests' own servers and proxies
// share: a whole buffer sent, a connection to a loopback port.
#pragma once

#include "files/unique_fd.h"

#include <cstddef>

// Sends size bytes of data on fd, again after an interruption; false once
// the peer has gone (never SIGPIPE) or nothing more could be sent.
bool SendAllTo(int fd, const char* data, std::size_t size);

// A TCP connection to 127.0.0.1:port; an empty one when it cannot be made.
UniqueFd ConnectToLoopback(int port);
