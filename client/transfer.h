// The machinery under one request: the libcurl handles, the transfer loop
// that a cancel can stop at any moment, and what a transfer has seen so far
// (the callbacks that apply the chunk rules, the bounds, the status, the
// speed floor and the file).
#pragma once

#include "client/fetch_limits.h"
#include "client/process_http_state.h"
#include "engine/job/core_message.h"
#include "engine/job/failure_reason.h"
#include "files/part_file.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Runs the transfer of curl to its end, in waits short enough for a cancel
// to end a stalled or blocked request at once.
CURLcode PerformTransfer(CURL* curl);

// Why a transfer was ended early, and what the user is told.
struct TransferFailure {
    FailureReason reason;
    CoreMessage message;
};

// What one transfer has seen so far. Its callbacks run inside
// PerformTransfer on the calling thread.
class Transfer {
public:
    // judgeStatus: a busy or failing server's status, and an error status in
    // place of a document, end the transfer; otherwise only a proxy that
    // wants a login does, and every other status is the caller's to read.
    // reportsBytes: a text's bytes go to the job's transfer observer too.
    Transfer(CURL* curl, const FetchLimits& limits, std::string& text, const std::string& filePath,
             bool toFile, bool judgeStatus = true, bool reportsBytes = false)
        : m_curl(curl), m_limits(limits), m_text(text), m_filePath(filePath), m_toFile(toFile),
          m_judgeStatus(judgeStatus), m_reportsBytes(toFile || reportsBytes) {}
    // libcurl lets go of the error buffer, which goes with the transfer.
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Hands the callbacks below, and the look at the connection, to curl.
    void Attach(CURL* curl);

    // The failure that ended the transfer early, if one of our callbacks did.
    const std::optional<TransferFailure>& Failure() const { return m_failure; }
    bool Stored() const { return m_stored; }
    PartFile& File() { return m_file; }
    // File mode: the body begins like a PDF and ends like one.
    bool WholePdf() const;
    // The connection the request went out on.
    const ProcessHttpState::ConnectionUse& Connection() const { return m_connection; }
    // The request went out on a kept connection and no byte of its answer
    // came within the limit: it may go out once more on a new connection.
    bool SilentOnKeptConnection() const { return m_silentOnKeptConnection; }
    // What the final answer's Retry-After asked for (0: nothing).
    std::chrono::seconds RetryAfter() const { return m_retryAfter; }
    // The final answer's status and header lines ("Name: value", without the
    // line end), once its head is in.
    long Status() const { return m_status; }
    const std::vector<std::string>& AnswerHeaders() const { return m_answerHeaders; }
    // The status a proxy gave the tunnel (CONNECT) of an https request; 0
    // when there was none.
    long TunnelStatus() const;
    // libcurl's own words for why it ended the transfer (CURLOPT_ERRORBUFFER),
    // as it gave them; empty when it gave none.
    std::string_view CurlError() const { return m_curlError; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void Fail(FailureReason reason, MessageId message);
    bool Header(std::string_view line);
    // The request has gone out and the final response's headers are in.
    bool ResponseArrived(long status);
    bool Body(const char* data, std::size_t size);
    bool Store(const char* data, std::size_t size);
    // The first and the last kPdfMarkWindow bytes of the file, for the
    // whole-PDF check at the end; the body itself is never held.
    void KeepEnds(std::string_view piece);
    // Bytes have come in: counted for the speed floor, acknowledged at once.
    void Received(std::size_t bytes);
    // Over the last stallTimeout the transfer averaged under the floor.
    bool BelowSpeedFloor(std::chrono::steady_clock::time_point now);
    // A request on a kept connection whose answer has not begun in time.
    bool SilentTooLong(std::chrono::steady_clock::time_point now) const;

    struct Sample {
        std::chrono::steady_clock::time_point at{};
        std::uint64_t bytes = 0;
    };

    CURL* m_curl;
    const FetchLimits& m_limits;
    std::string& m_text;
    const std::string& m_filePath;
    const bool m_toFile;
    const bool m_judgeStatus;
    const bool m_reportsBytes;
    PartFile m_file;
    long m_status = 0;
    std::vector<std::string> m_headerLines;   // of the answer whose head is coming in
    std::vector<std::string> m_answerHeaders; // of the final answer
    ProcessHttpState::ConnectionUse m_connection;
    std::uint64_t m_fileBytes = 0;
    std::string m_head;
    std::string m_tail;
    bool m_sawLocation = false;
    std::optional<std::string> m_length;
    bool m_lengthsDisagree = false;
    std::chrono::seconds m_pendingRetryAfter{0};
    std::chrono::seconds m_retryAfter{0};
    bool m_stored = false;
    std::uint64_t m_received = 0;
    // Everything that came in, headers included, and when.
    std::uint64_t m_wireBytes = 0;
    std::chrono::steady_clock::time_point m_samplesFrom{};
    std::deque<Sample> m_samples;
    bool m_answerBegun = false;
    bool m_silentOnKeptConnection = false;
    std::optional<TransferFailure> m_failure;
    char m_curlError[CURL_ERROR_SIZE] = {};
};
