#include "tools/standin/request_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

RequestLog::RequestLog(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // O_APPEND: a reader may truncate the file between requests.
    m_fd = UniqueFd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!m_fd) {
        throw std::runtime_error("cannot open log " + path + ": " + std::strerror(errno));
    }
}

void RequestLog::Record(const HttpRequest& request) {
    WriteLine(request.target + "\t" + request.HeaderValue("Cookie") + "\t" +
              request.HeaderValue("User-Agent") + "\t" + std::to_string(request.connection) + "\n");
}

void RequestLog::WriteLine(const std::string& line) {
    if (!m_fd) {
        return;
    }
    if (write(m_fd.Get(), line.data(), line.size()) < 0) {
        // A lost log line shows up in the tests that read it; the answer goes
        // out regardless.
    }
}
