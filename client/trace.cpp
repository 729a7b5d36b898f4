#include "client/trace.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& TraceMutex() {
    // A static inside a function is built on first use, so tracing works even during static
    // initialisation elsewhere.
    static std::mutex mutex;
    return mutex;
}

TraceSink& CurrentTraceSink() {
    static TraceSink sink = StandardOutputTrace();
    return sink;
}

TraceSink& ConnectionTraceSink() {
    static TraceSink sink;
    return sink;
}

// An address can hold bytes of a server's page; a terminal must never get
// them as control codes.
std::string Printable(const std::string& url) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (const char ch : url) {
        // With a signed char, bytes from 0x80 up would be negative and count as control codes. A
        // line feed becomes "%0A".
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

void TraceRequest(const std::string& url) {
    const std::string shown = Printable(url);
    std::lock_guard lock(TraceMutex());
    if (CurrentTraceSink()) {
        CurrentTraceSink()(shown);
    }
}

TraceSink StandardOutputTrace() {
    return [](const std::string& url) {
        std::fprintf(stdout, "%s\r\n", url.c_str());
        std::fflush(stdout);
    };
}

void SetTraceSink(TraceSink sink) {
    std::lock_guard lock(TraceMutex());
    CurrentTraceSink() = std::move(sink);
}

void SetConnectionTraceSink(TraceSink sink) {
    std::lock_guard lock(TraceMutex());
    ConnectionTraceSink() = std::move(sink);
}

void TraceConnection(const std::string& note) {
    std::lock_guard lock(TraceMutex());
    if (ConnectionTraceSink()) {
        ConnectionTraceSink()(note);
    }
}

void TraceNote(const std::string& note) {
    TraceConnection(note);
}
