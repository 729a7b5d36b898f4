// The --log file: one line per request, written before the answer, so that a
// test that has its answer can count and inspect the requests that led to it.
#pragma once

#include "files/unique_fd.h"
#include "tools/standin/http_request.h"

#include <string>

class RequestLog {
public:
    // An empty path logs nothing. Throws std::runtime_error when the file
    // cannot be opened for appending.
    explicit RequestLog(const std::string& path);

    // Appends target TAB cookie TAB user agent TAB connection LF, with one
    // write so that lines of concurrent requests never mix. The connection is
    // its number in the order the connections were accepted, from 1, so that
    // a test can count the connections its requests came on.
    void Record(const HttpRequest& request);

    // Appends line (which ends with LF) with one write; a stand-in of another
    // service logs its own fields through it.
    void WriteLine(const std::string& line);

private:
    UniqueFd m_fd;
};
