// The OPS stand-in as a test fixture, and what its request log says of each
// request, so that a test checks the requests a client made.
#pragma once

#include "support/standin_process.h"

#include <cstdint>
#include <string>
#include <vector>

struct OpsRequestRecord {
    long long ms = 0;             // since the stand-in started
    std::uint64_t connection = 0; // numbered from 1 in the order accepted
    std::string method;
    std::string target; // as received
    std::string authorization;
    std::string accept;
    std::string contentType;
    std::string body; // cut to 200 bytes, control characters as '.'
    int status = 0;   // of the answer
};

class OpsStandinServer {
public:
    // Starts QUILLMERE_OPS_STANDIN_PATH as StandinProcess does, with
    // extraArgs.
    explicit OpsStandinServer(const std::vector<std::string>& extraArgs = {});

    int Port() const { return m_process.Port(); }
    // "http://127.0.0.1:PORT/3.2", what --ops-url takes.
    std::string BaseUrl() const;

    std::vector<OpsRequestRecord> Requests() const;
    void ClearRequests() { m_process.ClearLog(); }

private:
    StandinProcess m_process;
};

// The key and secret the stand-in knows unless told otherwise.
inline constexpr char kOpsStandinKey[] = "standin-key";
inline constexpr char kOpsStandinSecret[] = "standin-secret";
