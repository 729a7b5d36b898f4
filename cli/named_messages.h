// Messages on standard error that name what they are about, GNU style:
// "quillmere-cli: SUBJECT: MESSAGE". The window's texts stay as they are
// after the subject; standard output and dl.log never carry these.
#pragma once

#include "cli/options.h"
#include "engine/job/core_message.h"

#include <string>

inline constexpr char kProgram[] = "quillmere-cli: ";

// The folder a job of options saves into: --save-to as given, else the
// current directory (empty when it cannot be read).
std::string SaveFolderOf(const CliOptions& options);

// A refusal of the save folder names the folder; any other refusal is
// returned as it is.
std::string RefusalLine(const CoreMessage& refusal, const std::string& saveFolder);

// The message of a session that failed through the proxy of proxyList
// ("HTTP=HTTP://" + server + ":" + port) names the proxy; without a proxy
// the message is returned as it is.
std::string SessionFailureLine(const std::string& message, const std::string& proxyList);
