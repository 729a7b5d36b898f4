#include "support/standin.h"

#include "tools/standin/pdf_body.h"
#include "tools/standin/test_endpoints.h"
#include "tools/standin/test_text.h"

#include <cstdlib>
#include <set>

StandinServer::StandinServer(const std::vector<std::string>& extraArgs)
    : m_process(QUILLMERE_STANDIN_PATH, extraArgs) {}

// The part before '=' is the scheme that the entry applies to, the part after it the proxy.
std::string StandinServer::ProxyList() const {
    return "HTTP=HTTP://127.0.0.1:" + std::to_string(m_process.Port());
}

std::string StandinServer::ProxyUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_process.Port());
}

std::string StandinServer::TestUrl(const std::string& pathAndQuery) const {
    // The same host and port serve as proxy and as plain server, so a test endpoint is reached
    // without a proxy.
    return ProxyUrl() + pathAndQuery;
}

std::vector<RequestRecord> StandinServer::Requests() const {
    std::vector<RequestRecord> records;
    for (const std::string& line : m_process.LogLines()) {
        // target TAB cookie TAB user agent TAB connection
        const std::vector<std::string> fields = LogFields(line, 4);
        // A line with fewer columns yields empty texts and connection 0, as LogFields pads it.
        RequestRecord record;
        record.target = fields[0];
        record.cookie = fields[1];
        record.userAgent = fields[2];
        record.connection = std::strtoull(fields[3].c_str(), nullptr, 10);
        records.push_back(std::move(record));
    }
    return records;
}

std::size_t StandinServer::ConnectionsUsed() const {
    // A set counts each connection once: requests on 1, 1 and 2 give 2, which shows that one was
    // reused.
    std::set<std::uint64_t> connections;
    for (const RequestRecord& request : Requests()) {
        connections.insert(request.connection);
    }
    return connections.size();
}

void StandinServer::ClearRequests() {
    m_process.ClearLog();
}

// This and the PDF below call the generators under tools/standin, so a test compares with computed
// bytes and needs no stored copy.
std::string StandinTestText(std::size_t bytes) {
    return TestText(bytes);
}

std::string StandinTestPdf(std::size_t bytes) {
    return PdfBody(kTestPdfCode, kTestPdfNumber, bytes);
}
