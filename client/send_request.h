// Sending one request and reading its answer through a Transfer, shared by
// the first service's fetcher (fetch.h) and the exchanges of other services
// (exchange.h): the handle's options, the proxy of the current job, the
// limits, and the one further try on a new connection that a kept connection
// which never answered earns.
#pragma once

#include "client/fetch_limits.h"
#include "client/transfer.h"

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RequestSpec {
    std::string verb = "GET";
    std::string url; // as it goes out (canonical)
    std::string body;
    std::vector<std::string> headers; // "Name: value" lines beyond what HTTP needs
    std::string userAgent;
    bool toFile = false;
    std::string filePath; // file mode only
    // The transfer judges the status (busy or failing servers, and error
    // statuses in place of a document); otherwise every status is handed back.
    bool judgeStatus = true;
    // https: the certificate authorities to trust, PEM (the system's bundle
    // among them, see ca_bundle.h); none: libcurl's own, the system's.
    std::shared_ptr<const std::string> caBundle;
    // Text mode: the body's bytes go to the job's transfer observer, as a
    // file's always do.
    bool reportsBytes = false;
    // A try on a kept connection that got no byte of its answer in time goes
    // once more on a new connection without asking judge. False: judge gets
    // that try too (Transfer::SilentOnKeptConnection), and its caller decides.
    bool resendsSilentKept = true;
    // The first try goes out on a new connection too.
    bool freshConnection = false;
    // >0: each try ends within this, when that is sooner than the limits'
    // deadline for a page or a document.
    std::chrono::milliseconds timeout{0};
};

// What the caller makes of one try once its transfer has ended.
enum class Verdict {
    Done,
    SendAgain, // on a new connection; granted once, on a try over a kept connection
};
using Judge = std::function<Verdict(Transfer& transfer, CURLcode code, bool fresh)>;

// Sends spec for the current job g_pJob within limits, the body into text
// (text mode) or spec.filePath, and hands each try to judge. A try that went
// out on a kept connection and got no byte of its answer in time is sent
// once more on a new connection without asking judge, unless spec says
// otherwise. False, with judge never called, when no handle could be had.
[[nodiscard]] bool SendRequest(const RequestSpec& spec, const FetchLimits& limits,
                               std::string& text, const Judge& judge);

// How a transfer that our callbacks did not end ended.
FailureReason ReasonOf(CURLcode code);
