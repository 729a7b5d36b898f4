/*
 * Builds the error lines that put their subject, the save folder or the proxy, ahead of the
 * message text. Both line builders return the bare message when it has no such subject to name.
 */
#include "cli/named_messages.h"

#include <filesystem>
#include <string_view>

namespace {

// The window's messages about the save folder.
constexpr MessageId kFolderRefusals[] = {MessageId::NoSuchFolder, MessageId::NotAscii,
                                         MessageId::NotWritable};

// Some of the window's messages begin with a blank, which after the
// subject's colon would make two.
std::string_view WithoutLeadingBlanks(std::string_view text) {
    // For a text of blanks alone this is npos, a position on which substr would throw, so that
    // case gives an empty view.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

} // namespace

std::string SaveFolderOf(const CliOptions& options) {
    if (options.saveFolder) {
        return *options.saveFolder;
    }
    // With an error code, current_path reports a directory that was removed or cannot be reached
    // here instead of throwing.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

std::string RefusalLine(const CoreMessage& refusal, const std::string& saveFolder) {
    for (const MessageId folderRefusal : kFolderRefusals) {
        if (refusal.Id() == folderRefusal) {
            return std::string(kProgram).append(saveFolder).append(": ").append(refusal.Text());
        }
    }
    return refusal.Text();
}

std::string SessionFailureLine(const std::string& message, const std::string& proxyList) {
    constexpr std::string_view kListPrefix = "HTTP=HTTP://";
    if (proxyList.rfind(kListPrefix, 0) != 0) {
        return message;
    }
    return kProgram + std::string("proxy ") + proxyList.substr(kListPrefix.size()) + ": " +
           std::string(WithoutLeadingBlanks(message));
}
