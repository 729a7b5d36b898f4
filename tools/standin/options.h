// The stand-in's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StandinOptions {
    int port = 8080;                  // 0: a free port
    std::string serviceHost;          // the main web server's name
    std::string documentHost;         // the document server's name
    std::string logPath;              // empty: no request log
    std::uint64_t pdfSize = 8192;     // PDF size of a number without a size of its own
    std::string entryPage = "normal"; // the entry request's answer: normal, notice, error or away
    std::string awayBase = "file:///etc"; // where the *-AWAY answers send the client

    // How connections are served.
    std::string address = "127.0.0.1"; // IPv4 address to listen on
    int delayMs = 0;                   // wait before every answer
    int idleMs = 5000;                 // how long an open connection waits for its next request
    int dropAfter = 0;                 // >0: answers per connection before one is dropped
    int silentAfter = 0;               // >0: answers per connection after which it answers no more
    bool splitWrites = false;          // Nagle's rule on, head and body in two writes
    bool proxyLogin = false;           // every request answered 407, as a proxy that wants a login
};

// The options of args (without the program name), the hosts defaulting to
// the ones the client is built with. Nothing, with the reason in error, when
// an argument is unknown or its value is not usable; nothing with an empty
// error for --help.
[[nodiscard]] std::optional<StandinOptions> ParseOptions(const std::vector<std::string>& args,
                                                         std::string& error);

inline constexpr char kUsage[] =
    "usage: quillmere-standin [--port N] [--service-host H] [--document-host H]\n"
    "                         [--log FILE] [--pdf-size BYTES]\n"
    "                         [--entry-page normal|notice|error|away] [--away-base URL]\n"
    "                         [--address IPV4] [--delay-ms N] [--idle-ms N]\n"
    "                         [--drop-after N] [--silent-after N] [--split-writes]\n"
    "                         [--proxy-login]\n";
