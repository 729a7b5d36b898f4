// A loopback port for tests of a service that cannot be reached.
#pragma once

#include <string>

// A port on 127.0.0.1, or why there is none.
struct LoopbackPort {
    int number = 0; // 0 when there is none
    std::string why;
};

// A port on 127.0.0.1 that nothing listens on: bound once by the system's
// choice and released again. The caller reports a failure the way its test
// framework does.
[[nodiscard]] LoopbackPort ClosedPort();
