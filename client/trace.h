// The trace of every request: its address as sent; and, for whoever asks,
// which connection each request went out on.
#pragma once

#include <functional>
#include <string>

// Where the address of every request goes, as it is sent, with bytes below
// 0x20 and 0x7F shown as %XX; StandardOutputTrace() unless replaced. An
// empty function drops the trace.
using TraceSink = std::function<void(const std::string& url)>;
void SetTraceSink(TraceSink sink);
// Writes the address and CR LF to standard output.
TraceSink StandardOutputTrace();

// Hands url to the current sink.
void TraceRequest(const std::string& url);

// Where notes on connections go: a request that opens a new connection or
// reuses a kept one, and a connection that is not used again and why. No
// sink unless one is set: they are not part of the address trace.
void SetConnectionTraceSink(TraceSink sink);
// Hands note to the connection sink, if there is one.
void TraceConnection(const std::string& note);
// A note on the requests that is not about a connection (a pause a service
// asks for), to the same sink.
void TraceNote(const std::string& note);
