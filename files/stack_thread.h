// Work run on a thread of its own with a stack of a given size: for a library
// that recurses as deep as its input goes, once the caller has bounded that
// depth, so that the stack it has does not depend on the thread that calls it
// or on the stack limit the process was started with.
#pragma once

#include <cstddef>
#include <functional>

// Runs work on a new thread whose stack is stackBytes long and waits for it;
// an exception that work throws comes out here. False, work not run, when no
// such thread could be made. The thread starts with the signal mask of the
// caller's.
[[nodiscard]] bool RunOnStack(std::size_t stackBytes, const std::function<void()>& work);
