// The mark that one copy of the program runs for this user: an exclusive
// lock on a file in the user's runtime folder. The kernel drops the lock with
// the process, however it ends, so a crash never leaves it behind.
#pragma once

#include "files/unique_fd.h"

#include <string>

class RunOnceLock {
public:
    enum class State {
        Acquired,      // this process holds the lock
        HeldElsewhere, // another process holds it
        Failed,        // the lock file could not be opened or locked
    };

    // Tries once to take the lock on the file at path, creating it if needed;
    // never waits.
    explicit RunOnceLock(const std::string& path);

    State GetState() const { return m_state; }

private:
    UniqueFd m_fd;
    State m_state = State::Failed;
};
