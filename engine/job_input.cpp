/*
 * Turns typed numbers and the other entries into a job's input, or into a message saying why not.
 * Numbers are gathered first, line by line, and the list is then handed over with the folder,
 * proxy and kind row. The checks run in a fixed order and the first that fails picks the message.
 */
#include "engine/job_input.h"

#include "data/kinds.h"
#include "engine/job.h"
#include "files/ascii_path.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

CheckedInput Refuse(std::string message) {
    return {std::nullopt, std::move(message)};
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool AddNumberText(std::string_view text, std::vector<std::string>& numbers) {
    text = text.substr(0, text.find('\0'));
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    if (last == std::string_view::npos) {
        // Blank text counts as accepted even when the list is full, because the limit is tested
        // only afterwards.
        return true;
    }
    if (numbers.size() == MAX_JOB_NUMBERS) {
        return false;
    }
    // Only the end is trimmed: " 12 " is stored as " 12".
    numbers.emplace_back(text.substr(0, last + 1));
    return true;
}

bool AddNumberLine(std::string_view line, std::vector<std::string>& numbers) {
    // The cut comes before the trimming, so blanks at the front use up part of the limit.
    return AddNumberText(line.substr(0, kMaxLineChars), numbers);
}

CheckedInput CheckEnteredInput(EnteredInput entered) {
    if (entered.numbers.empty()) {
        return Refuse(kMsgNoNumbers);
    }
    if (entered.saveFolder.empty()) {
        return Refuse(kMsgNoFolder);
    }
    if (!IsFolder(entered.saveFolder)) {
        // stat follows symbolic links, so a link to a folder passes.
        return Refuse(kMsgNoSuchFolder);
    }
    if (!IsAsciiPath(entered.saveFolder)) {
        return Refuse(kMsgNotAscii);
    }

    JobInput input;
    input.accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    if (entered.useProxy) {
        if (entered.proxyServer.empty() || entered.proxyPort.empty()) {
            return Refuse(kMsgProxyIncomplete);
        }
        input.proxyList = "HTTP=HTTP://" + entered.proxyServer + ":" + entered.proxyPort;
        input.accessType = INTERNET_OPEN_TYPE_PROXY;
    }
    // at() checks the range: a row of KIND_COUNT or more throws std::out_of_range.
    input.kindCode = std::string(g_strKindCodes.at(entered.kindRow));
    input.numbers = std::move(entered.numbers);
    input.saveFolder = std::move(entered.saveFolder);
    return {std::move(input), {}};
}
