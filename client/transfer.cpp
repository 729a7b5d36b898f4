#include "client/transfer.h"

#include "client/retry_after.h"
#include "engine/job/job.h"
#include "engine/job/job_threads.h"
#include "files/whole_pdf.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr std::size_t kTransferUnit = 1024;

struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

// The value of a Content-Length line as a plain number text (no blanks, no
// leading zeros), so that two lines can be compared.
std::string LengthValue(std::string_view line) {
    line.remove_prefix(line.find(':') + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() &&
           std::string_view(" \t\r\n").find(line.back()) != std::string_view::npos) {
        line.remove_suffix(1);
    }
    while (line.size() > 1 && line.front() == '0') {
        line.remove_prefix(1);
    }
    return std::string(line);
}

} // namespace

// curl_easy_perform waits up to a second while no data comes before the
// progress callback sees a cancel; short waits of our own let a cancel end a
// stalled transfer at once.
constexpr int kCancelCheckMs = 50;

CURLcode PerformTransfer(CURL* curl) {
    CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) {
        return CURLE_OUT_OF_MEMORY;
    }
    int running = 1;
    CURLMcode status = CURLM_OK;
    while (status == CURLM_OK) {
        status = curl_multi_perform(multi.get(), &running);
        if (status != CURLM_OK || running == 0) {
            break;
        }
        status = curl_multi_poll(multi.get(), nullptr, 0, kCancelCheckMs, nullptr);
    }
    CURLcode result = status == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), curl);
    return result;
}

Transfer::~Transfer() {
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, nullptr);
}

void Transfer::Attach(CURL* curl) {
    ProcessHttpState::Attach(curl, m_connection);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curlError);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

long Transfer::TunnelStatus() const {
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_HTTP_CONNECTCODE, &status);
    return status;
}

bool Transfer::WholePdf() const {
    return IsWholePdf(m_head, m_tail);
}

// The three callbacks run on the thread of the transfer, which during a job
// must be the worker: they touch the transfer and the job without a lock.
size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    ExpectJobWorker();
    auto* transfer = static_cast<Transfer*>(self);
    transfer->Received(size * count);
    return transfer->Header(std::string_view(data, size * count)) ? size * count : 0;
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
    ExpectJobWorker();
    auto* transfer = static_cast<Transfer*>(self);
    transfer->Received(size * count);
    return transfer->Body(data, size * count) ? size * count : 0;
}

int Transfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    ExpectJobWorker();
    // Also called at every short wait of Perform while nothing arrives,
    // so a cancel ends a request that is blocked connecting or waiting
    // for data, and the time limits of our own are kept.
    auto* transfer = static_cast<Transfer*>(self);
    if (g_bCancelRequested) {
        transfer->Fail(FailureReason::Cancelled, MessageId::Cancelled);
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (transfer->SilentTooLong(now)) {
        transfer->m_silentOnKeptConnection = true;
        transfer->Fail(FailureReason::NoConnection, MessageId::ConnectFailed);
        return 1;
    }
    if (transfer->BelowSpeedFloor(now)) {
        transfer->Fail(FailureReason::TooSlow, MessageId::ConnectFailed);
        return 1;
    }
    return 0;
}

void Transfer::Fail(FailureReason reason, MessageId message) {
    if (!m_failure) {
        m_failure = TransferFailure{reason, message};
    }
}

void Transfer::Received(std::size_t bytes) {
    m_answerBegun = true;
    m_wireBytes += bytes;
    ProcessHttpState::AcknowledgePromptly(m_connection);
}

bool Transfer::SilentTooLong(std::chrono::steady_clock::time_point now) const {
    // Not even part of a status line may have come: a server that has begun
    // its answer may have acted on the request.
    return m_connection.reused && !m_answerBegun && m_limits.reusedSilence.count() > 0 &&
           now - m_connection.sentAt >= m_limits.reusedSilence &&
           !ProcessHttpState::AnswerHasBegun(m_connection);
}

bool Transfer::BelowSpeedFloor(std::chrono::steady_clock::time_point now) {
    const auto window = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::seconds(m_limits.stallTimeout));
    // Counted from the moment the request goes out; connecting has a limit
    // of its own.
    if (window.count() <= 0 || m_limits.lowSpeedBytesPerSecond <= 0 || !m_connection.Known()) {
        return false;
    }
    if (m_samples.empty() || m_samplesFrom != m_connection.sentAt) {
        m_samples.clear();
        m_samplesFrom = m_connection.sentAt;
        m_samples.push_back(Sample{m_samplesFrom, m_wireBytes});
    }
    // About 64 samples a window: enough to average over it, few enough to
    // keep for a window of a minute.
    if (now - m_samples.back().at >= window / 64) {
        m_samples.push_back(Sample{now, m_wireBytes});
    }
    // The front stays the last sample at or before the window's start.
    while (m_samples.size() > 1 && m_samples[1].at <= now - window) {
        m_samples.pop_front();
    }
    const Sample& from = m_samples.front();
    if (now - from.at < window) {
        return false;
    }
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - from.at).count();
    const std::uint64_t bytes = m_wireBytes - from.bytes;
    return bytes * 1000 < static_cast<std::uint64_t>(m_limits.lowSpeedBytesPerSecond) *
                              static_cast<std::uint64_t>(elapsedMs);
}

bool Transfer::Header(std::string_view line) {
    if (line.size() >= 9 && curl_strnequal(line.data(), "Location:", 9)) {
        m_sawLocation = true;
    }
    if (line.size() >= 5 && curl_strnequal(line.data(), "HTTP/", 5)) {
        m_headerLines.clear();
    } else if (line != "\r\n" && line != "\n") {
        std::string_view header = line;
        while (!header.empty() && (header.back() == '\r' || header.back() == '\n')) {
            header.remove_suffix(1);
        }
        m_headerLines.emplace_back(header);
    }
    if (line.size() >= 12 && curl_strnequal(line.data(), "Retry-After:", 12)) {
        line.remove_prefix(12);
        m_pendingRetryAfter = RetryAfterWait(line, std::time(nullptr));
    }
    // Two lengths that disagree leave the end of the body to chance.
    if (line.size() >= 15 && curl_strnequal(line.data(), "Content-Length:", 15)) {
        std::string value = LengthValue(line);
        m_lengthsDisagree = m_lengthsDisagree || (m_length && *m_length != value);
        m_length = std::move(value);
    }
    if (line != "\r\n" && line != "\n") {
        return true;
    }
    long status = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    const bool interim = status >= 100 && status < 200;
    const bool followed = status >= 300 && status < 400 && m_sawLocation;
    const bool lengthsDisagree = m_lengthsDisagree;
    m_retryAfter = m_pendingRetryAfter;
    m_sawLocation = false;
    m_lengthsDisagree = false;
    m_length.reset();
    m_pendingRetryAfter = std::chrono::seconds(0);
    if (interim || followed) {
        return true;
    }
    m_status = status;
    m_answerHeaders = std::move(m_headerLines);
    m_headerLines.clear();
    if (lengthsDisagree) {
        Fail(m_toFile ? FailureReason::NotPdf : FailureReason::PageCheck, MessageId::ServerError);
        return false;
    }
    return ResponseArrived(status);
}

bool Transfer::ResponseArrived(long status) {
    if (g_bCancelRequested) {
        Fail(FailureReason::Cancelled, MessageId::Cancelled);
        return false;
    }
    // The status tells a proxy that wants a login and a server that is busy
    // or failing from a missing document; whatever page comes with them is
    // not the service's answer.
    if (status == 407) {
        Fail(FailureReason::ProxyLogin, MessageId::ProxyLogin);
        return false;
    }
    if (m_judgeStatus && (status >= 500 || status == 408 || status == 429)) {
        Fail(FailureReason::ServerStatus, MessageId::ServerError);
        return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!m_toFile) {
        if (length > static_cast<curl_off_t>(m_limits.maxPageBytes)) {
            Fail(FailureReason::TooBig, MessageId::ServerError);
            return false;
        }
        if (length > 0) {
            m_text.reserve(static_cast<std::size_t>(length));
        }
        return true;
    }
    // An error status carries an error page, never the document; a
    // document over the bound is refused before anything is written.
    if (m_judgeStatus && status >= 400) {
        Fail(FailureReason::NotPdf, MessageId::ServerError);
        return false;
    }
    if (length >= 0 && static_cast<std::uint64_t>(length) > m_limits.maxPdfBytes) {
        Fail(FailureReason::TooBig, MessageId::ServerError);
        return false;
    }
    if (!m_file.Open(JobFilePlace(*g_pJob, m_filePath))) {
        Fail(FailureReason::SaveFailed, MessageId::SaveFailed);
        return false;
    }
    return true;
}

bool Transfer::Body(const char* data, std::size_t size) {
    const std::string_view piece(data, size);
    while (size > 0) {
        if (g_bCancelRequested) {
            Fail(FailureReason::Cancelled, MessageId::Cancelled);
            return false;
        }
        const std::size_t chunk = std::min(size, kTransferUnit);
        if (!Store(data, chunk)) {
            return false;
        }
        m_stored = true;
        data += chunk;
        size -= chunk;
        m_received += chunk;
    }
    if (m_reportsBytes) {
        curl_off_t length = -1;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        ReportDocumentBytes(*g_pJob, m_received, length);
    }
    if (m_toFile) {
        KeepEnds(piece);
    }
    return true;
}

bool Transfer::Store(const char* data, std::size_t size) {
    if (m_toFile) {
        // Counted as written, whatever the length said.
        if (m_fileBytes + size > m_limits.maxPdfBytes) {
            Fail(FailureReason::TooBig, MessageId::ServerError);
            return false;
        }
        if (!m_file.Write(data, size)) {
            Fail(FailureReason::SaveFailed, MessageId::SaveFailed);
            return false;
        }
        m_fileBytes += size;
        return true;
    }
    if (m_text.size() + size > m_limits.maxPageBytes) {
        Fail(FailureReason::TooBig, MessageId::ServerError);
        return false;
    }
    m_text.append(data, size);
    return true;
}

void Transfer::KeepEnds(std::string_view piece) {
    if (m_head.size() < kPdfMarkWindow) {
        m_head.append(piece.substr(0, kPdfMarkWindow - m_head.size()));
    }
    if (piece.size() >= kPdfMarkWindow) {
        m_tail.assign(piece.substr(piece.size() - kPdfMarkWindow));
        return;
    }
    m_tail.append(piece);
    if (m_tail.size() > 2 * kPdfMarkWindow) {
        m_tail.erase(0, m_tail.size() - kPdfMarkWindow);
    }
}
