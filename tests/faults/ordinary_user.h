// Root may write into any folder, whatever its permission bits say. Where the
// tests run as root, what must meet a refused write runs in a child process
// under an ordinary user id instead.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The user id and group id of "nobody".
inline constexpr unsigned kOrdinaryUserId = 65534;

// Forks, drops to kOrdinaryUserId in the child, runs work there and hands its
// result back. Nothing, with the reason in error, when the child could not
// drop its rights or did not end normally. The child ends with _exit, so
// nothing of the parent's (test fixtures, the stand-in) is torn down in it.
std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& work,
                                             std::string& error);
