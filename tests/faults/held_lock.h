// dl.log held by another program: a child process that opens the file and
// holds an exclusive flock on it for as long as this object lives.
#pragma once

#include "files/unique_fd.h"

#include <string>
#include <sys/types.h>

class HeldLock {
public:
    // Returns once the child holds the lock (the file is created if missing).
    // Held() is false when that did not happen.
    explicit HeldLock(const std::string& path);
    // Lets the child go and waits for it.
    ~HeldLock();

    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool Held() const { return m_held; }

private:
    pid_t m_child = -1;
    UniqueFd m_release; // closing it tells the child to let go
    bool m_held = false;
};
