/*
 * Writes the status line and headers of an answer as text, from its description alone; the body
 * and the way it is delivered are left to the caller.
 */
#include "tools/standin/http_response.h"

const char* ReasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

std::string ResponseHead(const HttpResponse& response, bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       ReasonPhrase(response.status) + "\r\n";
    if (!response.contentType.empty()) {
        head += "Content-Type: " + response.contentType + "\r\n";
    }
    // The length is that of the whole body even when the delivery stops early, which lets a client
    // notice the cut. An unannounced answer gets no such line here, so its own headers may carry
    // one.
    if (response.delivery.announced) {
        head += "Content-Length: " + std::to_string(response.BodySize()) + "\r\n";
    }
    // These go out in their given order, repeated names included; PdfTwoLengths needs that.
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    if (!keepAlive) {
        head += "Connection: close\r\n";
    }
    head += "\r\n";
    return head;
}
