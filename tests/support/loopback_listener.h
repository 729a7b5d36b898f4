// A listening socket on 127.0.0.1 that never answers: to tell whether a
// client tried to connect somewhere, and to make a connection attempt hang
// as one to a host that does not answer does.
#pragma once

#include "files/unique_fd.h"

#include <vector>

class LoopbackListener {
public:
    // Listens on a free port; fails the current test when it cannot.
    LoopbackListener();

    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Port() const { return m_port; }
    // A client has connected since the listener was made (nothing is ever
    // accepted, so every connection stays counted).
    bool Connected() const;
    // Fills the queue of connections waiting to be accepted, so that the
    // system answers no further attempt: a client's connect then waits until
    // its own time-out. Connected() is true afterwards.
    void FillQueue();

private:
    UniqueFd m_socket;
    int m_port = 0;
    std::vector<UniqueFd> m_fillers;
};
