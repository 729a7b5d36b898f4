// The stand-in service as a test fixture: started on a free port with its own
// request log, stopped when the object goes.
#pragma once

#include "support/standin_process.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of the stand-in's request log.
struct RequestRecord {
    std::string target;    // as received: "http://host/path?query" through a proxy
    std::string cookie;    // the Cookie header, empty when none was sent
    std::string userAgent; // the User-Agent header

    // The connection it came on, numbered from 1 in the order accepted.
    std::uint64_t connection = 0;
};

class StandinServer {
public:
    // Starts QUILLMERE_STANDIN_PATH as StandinProcess does, with extraArgs.
    explicit StandinServer(const std::vector<std::string>& extraArgs = {});

    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    int Port() const { return m_process.Port(); }
    // A job's proxy list for the stand-in: "HTTP=HTTP://127.0.0.1:PORT".
    std::string ProxyList() const;
    // "http://127.0.0.1:PORT", as libcurl or curl -x take a proxy.
    std::string ProxyUrl() const;
    // The address of a test endpoint: "http://127.0.0.1:PORT" + pathAndQuery.
    std::string TestUrl(const std::string& pathAndQuery) const;

    // Every request since the start or the last ClearRequests, in the order
    // they arrived. Each is logged before it is answered, so once a request
    // has its answer, it is here.
    std::vector<RequestRecord> Requests() const;
    void ClearRequests();
    // How many connections the requests since the start or the last
    // ClearRequests came on.
    std::size_t ConnectionsUsed() const;

    const std::string& LogPath() const { return m_process.LogPath(); }

private:
    StandinProcess m_process;
};

// What a /test/page?bytes=N answer holds.
std::string StandinTestText(std::size_t bytes);
// What a /test/pdf?bytes=N answer holds: a whole PDF (64 bytes at least).
std::string StandinTestPdf(std::size_t bytes);
