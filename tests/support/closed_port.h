// A loopback port for tests of a service that cannot be reached.
#pragma once

// A port on 127.0.0.1 that nothing listens on: bound once by the system's
// choice and released again.
int ClosedPort();
