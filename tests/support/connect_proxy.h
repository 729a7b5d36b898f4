// An HTTP proxy on 127.0.0.1 for https requests, as a test fixture: it takes
// CONNECT requests only and meets each as its plan says, so that a test can
// let one tunnel through and refuse the next, or lead the next to another
// server.
#pragma once

#include "files/unique_fd.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Listener;

class ConnectProxy {
public:
    // A step of the plan that answers 407 with Proxy-Authenticate, as a
    // proxy that wants a login; any other step is the port on 127.0.0.1
    // that the tunnel leads to.
    static constexpr int kLogin = 0;

    // The n-th CONNECT (from 0) meets plan[n], every one past the plan its
    // last step. Throws std::runtime_error when no port can be had.
    explicit ConnectProxy(std::vector<int> plan);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    int Port() const;

    struct Connect {
        std::string target; // as the request named it: "127.0.0.1:PORT"
        int step;           // what it met: a port, or kLogin
    };
    // Every CONNECT so far, in order.
    std::vector<Connect> Connects() const;

private:
    void Serve(const UniqueFd& client, const std::atomic<bool>& stopping);

    const std::vector<int> m_plan;
    mutable std::mutex m_mutex;
    std::vector<Connect> m_connects;
    // Last: its threads use the members above until it is gone.
    std::unique_ptr<Listener> m_listener;
};
