// The OPS stand-in's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OpsStandinOptions {
    int port = 8090;                   // 0: a free port
    std::string address = "127.0.0.1"; // IPv4 address to listen on
    std::string logPath;               // empty: no request log

    // The one application the token endpoint knows.
    std::string key = "standin-key";
    std::string secret = "standin-secret";
    int tokenSeconds = 1199; // expires_in of every token, and when it lapses
    int tokenCalls = 0;      // >0: a token lapses after that many data calls
    // >0: after that many tokens, every further token request is refused:
    // with the hourly quota (tokenRefusal "quota") or as a key that is no
    // longer valid ("key").
    int tokenLimit = 0;
    std::string tokenRefusal = "key";

    // Both set: the port speaks HTTPS with this certificate (chain) and key.
    std::string tlsCert;
    std::string tlsKey;
    std::string tlsLogPath; // empty: no log of the TLS handshakes

    int idleMs = 5000; // how long an open connection waits for its next request
    // The images service's limit a minute in the idle throttling header: 200
    // as recorded; more for a benchmark of documents of many pages.
    int imagesLimit = 200;
};

// The options of args (without the program name). Nothing, with the reason
// in error, when an argument is unknown or its value is not usable; nothing
// with an empty error for --help.
[[nodiscard]] std::optional<OpsStandinOptions> ParseOpsOptions(const std::vector<std::string>& args,
                                                               std::string& error);

inline constexpr char kOpsUsage[] =
    "usage: quillmere-ops-standin [--port N] [--address IPV4] [--log FILE]\n"
    "                             [--key KEY] [--secret SECRET]\n"
    "                             [--token-seconds N] [--token-calls N]\n"
    "                             [--token-limit N] [--token-refusal quota|key]\n"
    "                             [--tls-cert FILE --tls-key FILE] [--tls-log FILE]\n"
    "                             [--idle-ms N] [--images-limit N]\n";
