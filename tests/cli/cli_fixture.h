// The fixture of the tests that run quillmere-cli as a child process against
// the stand-in, and the helpers they share.
#pragma once

#include "cli/cli_process.h"
#include "support/job_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using Texts = std::vector<std::string>;

// Standard output's "\n" line ends as dl.log's CR LF.
inline std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

// The stand-in's token for "CODE\nNUMBER": lower-case hex of its bytes.
inline std::string HexToken(const std::string& plain) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (const char c : plain) {
        token += hex[static_cast<unsigned char>(c) >> 4];
        token += hex[static_cast<unsigned char>(c) & 0x0F];
    }
    return token;
}

// How many requests so far hold part in their target.
inline std::size_t CountRequests(const StandinServer& standin, const std::string& part) {
    std::size_t count = 0;
    for (const RequestRecord& request : standin.Requests()) {
        count += request.target.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Waits (10 s at most) until count requests holding part have come in.
inline bool WaitForRequest(const StandinServer& standin, const std::string& part,
                           std::size_t count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (CountRequests(standin, part) >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The stand-in for the suite and a sandbox per test; every run of the program
// has the stand-in as its system proxy too, so that nothing leaves loopback
// even where a test gives no --proxy.
class CliTest : public JobTest {
protected:
    CliSetup Setup(Texts args) {
        CliSetup setup;
        setup.args = std::move(args);
        setup.httpProxy = Standin().ProxyUrl();
        return setup;
    }
    // A job into the sandbox through the stand-in, with these numbers.
    CliSetup JobSetup(const Texts& numbers) {
        CliSetup setup = Setup({"-s", Box().Path(), "-p", Proxy()});
        setup.args.insert(setup.args.end(), numbers.begin(), numbers.end());
        return setup;
    }
    static std::string Proxy() { return "127.0.0.1:" + std::to_string(Standin().Port()); }
    std::string DlLog() { return Sandbox::ReadFile(Box().File("dl.log")); }
};
