// The trace of every request: its address as sent.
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
