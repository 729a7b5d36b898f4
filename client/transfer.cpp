#include "client/transfer.h"

#include "client/fetch_messages.h"
#include "engine/job.h"
#include "files/whole_pdf.h"

#include <algorithm>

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

void Transfer::Attach(CURL* curl) {
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
}

bool Transfer::WholePdf() const {
    return IsWholePdf(m_head, m_tail);
}

size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->Header(std::string_view(data, size * count)) ? size * count
                                                                                      : 0;
}

size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
    return static_cast<Transfer*>(self)->Body(data, size * count) ? size * count : 0;
}

int Transfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Also called at every short wait of Perform while nothing arrives,
    // so a cancel ends a request that is blocked connecting or waiting
    // for data.
    auto* transfer = static_cast<Transfer*>(self);
    if (g_bCancelRequested) {
        transfer->Fail(kMsgCancelled);
        return 1;
    }
    return 0;
}

void Transfer::Fail(const char* message) {
    if (!m_failure) {
        m_failure = message;
    }
}

bool Transfer::Header(std::string_view line) {
    if (line.size() >= 9 && curl_strnequal(line.data(), "Location:", 9)) {
        m_sawLocation = true;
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
    m_sawLocation = false;
    m_lengthsDisagree = false;
    m_length.reset();
    if (interim || followed) {
        return true;
    }
    if (lengthsDisagree) {
        Fail(kMsgServerError);
        return false;
    }
    return ResponseArrived(status);
}

bool Transfer::ResponseArrived(long status) {
    if (g_bCancelRequested) {
        Fail(kMsgCancelled);
        return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (!m_toFile) {
        if (length > static_cast<curl_off_t>(m_limits.maxPageBytes)) {
            Fail(kMsgServerError);
            return false;
        }
        if (length > 0) {
            m_text.reserve(static_cast<std::size_t>(length));
        }
        return true;
    }
    // An error status carries an error page, never the document; a
    // document over the bound is refused before anything is written.
    if (status >= 400 ||
        (length >= 0 && static_cast<std::uint64_t>(length) > m_limits.maxPdfBytes)) {
        Fail(kMsgServerError);
        return false;
    }
    if (!m_file.Open(JobFilePlace(*g_pJob, m_filePath))) {
        Fail(kMsgSaveFailed);
        return false;
    }
    return true;
}

bool Transfer::Body(const char* data, std::size_t size) {
    const std::string_view piece(data, size);
    while (size > 0) {
        if (g_bCancelRequested) {
            Fail(kMsgCancelled);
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
    if (m_toFile) {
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
            Fail(kMsgServerError);
            return false;
        }
        if (!m_file.Write(data, size)) {
            Fail(kMsgSaveFailed);
            return false;
        }
        m_fileBytes += size;
        return true;
    }
    if (m_text.size() + size > m_limits.maxPageBytes) {
        Fail(kMsgServerError);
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
