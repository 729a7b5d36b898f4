// Runs a program for a test: a tool such as openssl or bindfs.
#pragma once

#include <string>
#include <vector>

// Runs args[0] (looked up in PATH unless it holds a '/') with the rest as its
// arguments, reading and writing /dev/null, and waits for it: its exit
// status, 127 when it cannot be started, -1 when it did not exit.
int RunQuietly(std::vector<std::string> args);
