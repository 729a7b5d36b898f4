#include "tools/standin/connection.h"

#include "tools/standin/socket_io.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxRequestBody = 64 * 1024 * 1024;
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr auto kRequestTimeLimit = std::chrono::seconds(60);
// A stall or a silent answer lasts until the client goes away, but no longer.
constexpr auto kStallLimit = std::chrono::seconds(120);
// Once the answer is out, how long the client may take to close its side.
constexpr auto kLingerLimit = std::chrono::seconds(2);
// Polls are cut into slices so that a stopping server is noticed.
constexpr int kSliceMs = 200;

// Accepts bare LF line ends as well and takes whichever blank line comes first: in
// "a\n\nb\r\n\r\n" the head ends at 1 with a separator of 2 bytes. separatorLength means something
// only if an end was found.
std::size_t HeadEnd(const std::string& data, std::size_t& separatorLength) {
    const std::size_t crlf = data.find("\r\n\r\n");
    const std::size_t lf = data.find("\n\n");
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) {
        separatorLength = 4;
        return crlf;
    }
    separatorLength = 2;
    return lf;
}

int MsUntil(Clock::time_point deadline) {
    // Rounded up: a wait never ends before its deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // With 450 ms left this gives 200, with 0.3 ms left 1, and 0 only once the deadline is
    // reached. A negative value must not get through: poll would wait without limit.
    return static_cast<int>(std::clamp<long long>(left.count(), 0, kSliceMs));
}

} // namespace

Connection::Connection(UniqueFd fd, const std::atomic<bool>& stopping)
    : m_fd(std::move(fd)), m_stopping(stopping) {}

// m_fd closes the socket once the exchange has ended.
Connection::~Connection() {
    // Does nothing if an answer has already chosen its ending, so a reset stays a reset.
    End(Ending::Close);
}

// True also when the client has closed or the connection broke: the recv that follows finds that
// out.
bool Connection::WaitReadable(Clock::time_point deadline) {
    while (!m_stopping && Clock::now() < deadline) {
        pollfd entry{m_fd.Get(), POLLIN, 0};
        const int ready = poll(&entry, 1, MsUntil(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
    return false;
}

// Adds at most 8192 bytes to m_buffer. Callers wait with WaitReadable first, since recv itself
// knows neither deadline nor stop flag.
bool Connection::Receive() {
    char buffer[8192];
    const ssize_t got = recv(m_fd.Get(), buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    m_buffer.append(buffer, static_cast<std::size_t>(got));
    return true;
}

Connection::Arrival Connection::ReadRequest(std::chrono::milliseconds idleLimit,
                                            HttpRequest& request) {
    // Bytes left from an earlier read may already be the next request, so the wait is skipped for
    // them. A timeout, a close and a stopping server all count as Idle here, as no request has
    // begun.
    if (m_buffer.empty() && (!WaitReadable(Clock::now() + idleLimit) || !Receive())) {
        return Arrival::Idle;
    }
    // One deadline for head and body together, so that a client sending slowly cannot renew it
    // with each piece.
    const auto deadline = Clock::now() + kRequestTimeLimit;
    std::size_t separatorLength = 0;
    std::size_t headEnd = std::string::npos;
    while ((headEnd = HeadEnd(m_buffer, separatorLength)) == std::string::npos) {
        // The size is checked before reading, so the buffer may pass the limit by one piece of up
        // to 8192 bytes.
        if (m_buffer.size() > kMaxHeadBytes || !WaitReadable(deadline) || !Receive()) {
            return Arrival::Bad;
        }
    }
    std::optional<HttpRequest> head =
        ParseRequestHead(std::string_view(m_buffer).substr(0, headEnd));
    if (!head) {
        return Arrival::Bad;
    }
    request = std::move(*head);
    m_buffer.erase(0, headEnd + separatorLength);

    // A body that stays unread would turn the close into a reset and could
    // cost the client the end of the answer; on an open connection it would
    // be taken for the next request.
    std::size_t length = 0;
    if (const std::string* value = request.Header("Content-Length")) {
        // strtoull gives 0 for text without a number, which then means no body, and its maximum
        // for a number too large, which the cap brings down to 64 MiB.
        length = std::min<std::size_t>(std::strtoull(value->c_str(), nullptr, 10), kMaxRequestBody);
    }
    // Such a client holds its body back until it gets this line; without it both sides would wait.
    // A failed send needs no check, as the reads below run into it.
    if (length > 0 && EqualsNoCase(request.HeaderValue("Expect"), "100-continue")) {
        static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        SendAll(kContinue, sizeof kContinue - 1);
    }
    while (m_buffer.size() < length) {
        if (!WaitReadable(deadline) || !Receive()) {
            return Arrival::Bad;
        }
    }
    // Takes just the announced length: what lies behind it is the start of the next request.
    request.body = m_buffer.substr(0, length);
    m_buffer.erase(0, length);
    return Arrival::Request;
}

bool Connection::SendAll(const char* data, std::size_t size) {
    return SendAllTo(m_fd.Get(), data, size);
}

// Sends the bytes from "from" up to but not including "to". The range is cut to the body, so
// callers may pass an end beyond it, and an empty range succeeds.
bool Connection::SendBody(const HttpResponse& response, std::uint64_t from, std::uint64_t to) {
    to = std::min(to, response.BodySize());
    if (from >= to) {
        return true;
    }
    if (!response.fill) {
        return SendAll(response.body.data() + from, static_cast<std::size_t>(to - from));
    }
    // Generated bodies are made and sent in blocks of 64 KiB, so that one of many MiB is never
    // held in memory whole.
    std::vector<char> block(kBlockSize);
    while (from < to) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, to - from));
        response.fill(from, block.data(), count);
        if (!SendAll(block.data(), count)) {
            return false;
        }
        from += count;
    }
    return true;
}

// True when the time has passed, false when the client left or the server is stopping. A client
// that closes only its sending side counts as having left.
bool Connection::Pause(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!m_stopping) {
        const int wait = MsUntil(deadline);
        if (wait == 0) {
            return true;
        }
        // Only the client's close wakes this: a request it sends meanwhile
        // stays for ReadRequest.
        pollfd entry{m_fd.Get(), POLLRDHUP, 0};
        if (poll(&entry, 1, wait) > 0 &&
            (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return false;
        }
    }
    return false;
}

void Connection::WaitForClientToLeave() {
    // How the pause ended does not matter: the callers end the connection in either case.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kStallLimit);
    Pause(static_cast<int>(limit.count()));
}

void Connection::WaitUntilSent(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    int unsent = 0;
    // SIOCOUTQ counts the bytes the client's side has not acknowledged yet. There is no event for
    // an empty queue, hence the short sleeps.
    while (!m_stopping && Clock::now() < deadline && ioctl(m_fd.Get(), SIOCOUTQ, &unsent) == 0 &&
           unsent > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Leave does nothing more to the socket, for clients that are gone or connections that failed.
void Connection::End(Ending ending) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    if (ending == Ending::Reset) {
        // The bytes already sent should reach the client before the reset
        // does; a reset drops whatever is still queued.
        WaitUntilSent(std::chrono::seconds(2));
        // Linger switched on with a time of 0 makes the later close of m_fd send a reset; nothing
        // is sent at this point.
        linger abort{1, 0};
        setsockopt(m_fd.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else if (ending == Ending::Close) {
        // Half-close and let the client close first, so that nothing it still
        // sends turns our close into a reset.
        shutdown(m_fd.Get(), SHUT_WR);
        const auto deadline = Clock::now() + kLingerLimit;
        char scratch[4096];
        // What arrives is thrown away. The loop ends when the client closes, after two seconds in
        // all, or when the server stops.
        while (WaitReadable(deadline) && recv(m_fd.Get(), scratch, sizeof scratch, 0) > 0) {
        }
    }
}

// True means that the connection can take another request; whenever this returns false, End has
// been called.
bool Connection::Answer(const HttpResponse& response, bool keepAlive) {
    const Delivery& delivery = response.delivery;
    if (delivery.mode == Delivery::Mode::Silent) {
        WaitForClientToLeave();
        End(Ending::Leave);
        return false;
    }
    if (delivery.mode == Delivery::Mode::HeadStall) {
        const std::string head = ResponseHead(response, false);
        // Here delivery.after counts bytes of the head; in the modes further down it counts bytes
        // of the body.
        if (SendAll(head.data(), std::min<std::size_t>(head.size(), delivery.after))) {
            WaitForClientToLeave();
        }
        End(Ending::Leave);
        return false;
    }
    // Only a body that goes out whole, its end known from its length, leaves
    // the connection fit for another request.
    keepAlive = keepAlive && delivery.announced &&
                (delivery.mode == Delivery::Mode::Whole || delivery.mode == Delivery::Mode::Paced ||
                 delivery.mode == Delivery::Mode::Twice);
    // Made only after keepAlive is settled, so that the head does not promise a connection that is
    // about to be closed.
    const std::string head = ResponseHead(response, keepAlive);
    if (!SendAll(head.data(), head.size())) {
        End(Ending::Leave);
        return false;
    }
    const std::uint64_t size = response.BodySize();
    switch (delivery.mode) {
    case Delivery::Mode::Whole:
        if (!SendBody(response, 0, size)) {
            End(Ending::Leave);
            return false;
        }
        break;
    case Delivery::Mode::CloseAfter:
        // The result is not needed: the connection ends here whether or not the client took all of
        // it.
        SendBody(response, 0, delivery.after);
        End(Ending::Close);
        return false;
    case Delivery::Mode::ResetAfter:
        SendBody(response, 0, delivery.after);
        End(Ending::Reset);
        return false;
    case Delivery::Mode::StallAfter:
        if (SendBody(response, 0, delivery.after)) {
            WaitForClientToLeave();
        }
        End(Ending::Leave);
        return false;
    case Delivery::Mode::Paced: {
        // A chunk of 0 would never move the loop forward.
        const std::uint64_t chunk = std::max<std::size_t>(delivery.chunk, 1);
        for (std::uint64_t from = 0; from < size; from += chunk) {
            // A body of 40 bytes in chunks of 15 goes out as 15, 15 and 10 with two pauses:
            // SendBody trims the last piece, and no pause follows it.
            if (!SendBody(response, from, from + chunk) ||
                (from + chunk < size && !Pause(delivery.intervalMs))) {
                End(Ending::Leave);
                return false;
            }
        }
        break;
    }
    case Delivery::Mode::Twice:
        // As a server that answers once more: the client finds the copy
        // waiting on the open connection when it sends its next request.
        if (!SendBody(response, 0, size) || !Pause(delivery.intervalMs) ||
            !SendAll(head.data(), head.size()) || !SendBody(response, 0, size)) {
            End(Ending::Leave);
            return false;
        }
        break;
    // Both have returned above, before the head was sent.
    case Delivery::Mode::Silent:
    case Delivery::Mode::HeadStall:
        break;
    }
    if (!keepAlive) {
        End(Ending::Close);
    }
    return keepAlive;
}

// Head and full body as one string, whatever the delivery says, so that a caller can join answers
// and send them in one go with SendRaw. A generated body is held in memory whole here.
std::string Connection::WholeAnswer(const HttpResponse& response, bool keepAlive) const {
    std::string bytes = ResponseHead(response, keepAlive);
    if (!response.fill) {
        return bytes + response.body;
    }
    const std::size_t head = bytes.size();
    // The string grows first, then fill writes straight into the space behind the head.
    bytes.resize(head + static_cast<std::size_t>(response.fillSize));
    response.fill(0, bytes.data() + head, static_cast<std::size_t>(response.fillSize));
    return bytes;
}

// Leaves the connection open on success; whether it can serve another request is for the caller to
// know.
bool Connection::SendRaw(const std::string& bytes) {
    if (SendAll(bytes.data(), bytes.size())) {
        return true;
    }
    End(Ending::Leave);
    return false;
}

void Connection::AnswerBadRequest() {
    HttpResponse response;
    response.status = 400;
    response.contentType = "text/plain";
    response.body = "The stand-in could not read this request.\n";
    // Never kept alive: after a request that could not be read, nobody knows where the next one
    // starts.
    Answer(response, false);
}

// The request is not read, only noticed. If nothing comes within idleLimit, no ending is set and
// the destructor closes in the ordinary way.
void Connection::DropNextRequest(std::chrono::milliseconds idleLimit) {
    if (!m_buffer.empty() || WaitReadable(Clock::now() + idleLimit)) {
        End(Ending::Reset);
    }
}
