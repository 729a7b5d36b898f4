// What the stand-in sends back, and how: an answer is described here and
// carried out by the connection, so that each fault is one setting of the
// description rather than code of its own in every page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How the body goes out. Content-Length announces the whole body unless
// `announced` is false: then the close alone ends it.
struct Delivery {
    enum class Mode {
        Whole,      // all of it, then a normal close
        CloseAfter, // `after` bytes, then a normal close
        ResetAfter, // `after` bytes, then a reset (RST) instead of a close
        StallAfter, // `after` bytes, then nothing until the client goes away
        Paced,      // `chunk` bytes at a time, `intervalMs` between them
        Silent,     // not even the status line, until the client goes away
        HeadStall,  // `after` bytes of the head, then nothing until the client goes away
        Twice,      // all of it, then `intervalMs` later all of it again, unasked
    };
    Mode mode = Mode::Whole;
    std::uint64_t after = 0;
    std::size_t chunk = 0;
    int intervalMs = 0;
    bool announced = true;
};

// Produces the body bytes [offset, offset + n) into out.
using BodyFill = std::function<void(std::uint64_t offset, char* out, std::size_t n)>;

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/html";                    // empty: no Content-Type at all
    std::vector<std::pair<std::string, std::string>> headers; // besides the standard ones
    std::string body;                                         // used when fill is empty
    BodyFill fill; // large bodies, generated block by block
    std::uint64_t fillSize = 0;
    Delivery delivery;
    // An answer nobody asked for, sent unaskedAfterMs after this one on the
    // connection kept open; the answer to a request that came meanwhile
    // follows it in the same write, or heldMs later.
    std::shared_ptr<const HttpResponse> unasked;
    int unaskedAfterMs = 0;
    int heldMs = 0;

    std::uint64_t BodySize() const { return fill ? fillSize : body.size(); }
};

// "OK", "Not Found", ...; "Unknown" for a code without a common phrase.
const char* ReasonPhrase(int status);

// The status line and headers, ending with the blank line; with
// "Connection: close" unless the connection stays open for another request.
std::string ResponseHead(const HttpResponse& response, bool keepAlive);
