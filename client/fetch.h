// One HTTP request, its body delivered into a text or a file.
#pragma once

#include <functional>
#include <string>

inline constexpr char kMsgCancelled[] = "Downloading cancelled.";
inline constexpr char kMsgSaveFailed[] = " Failed to save PDF, please check the save path.";
inline constexpr char kMsgConnectFailed[] = " Failed to connect, please check the network.";
inline constexpr char kMsgServerError[] = " Server Error, please try later.";

inline constexpr char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98)";

// Performs one request for the current job g_pJob, within CurrentFetchLimits().
// Text mode (toFile false): the body goes to text and must pass
// CheckServicePage. File mode: the body goes to filePath, which is replaced
// only when the body is complete and a whole PDF. On false
// g_pJob->m_strMessage says why.
bool FetchUrl(const std::string& verb, const std::string& url, const std::string& body,
              std::string& text, const std::string& filePath, bool toFile);

// Where the address of every request goes, as it is sent, with bytes below
// 0x20 and 0x7F shown as %XX; StandardOutputTrace() unless replaced. An
// empty function drops the trace.
using TraceSink = std::function<void(const std::string& url)>;
void SetTraceSink(TraceSink sink);
// Writes the address and CR LF to standard output.
TraceSink StandardOutputTrace();

// Brings libcurl up; call once from main before any thread starts. Also makes
// a write to a closed socket an error instead of a signal.
void InitHttpClient();
