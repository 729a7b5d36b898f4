/*
 * Turns what a user typed into the input of a job. Text is split into lines, and each line gives
 * at most one number, appended to the caller's vector, so several calls can fill one list and the
 * limit counts them together. AddNumberLine and AddNumberLines both end in AddNumberText, where
 * the limit is tested. CheckEnteredInput then takes the collected numbers with the folder and
 * proxy, and returns either a JobInput or the message of the first check that failed.
 */
#include "engine/runner/job_input.h"

#include "data/kinds.h"
#include "engine/job/ascii_folding.h"
#include "engine/job/job.h"
#include "engine/job/utf8_text.h"
#include "files/ascii_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

CheckedInput Refuse(MessageId message) {
    return {std::nullopt, message};
}

// stat follows symbolic links, so a link to a folder passes; a path that cannot be examined counts
// as no folder.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Found out before the job, not after every document has been fetched in
// vain: the permissions of the effective user, a read-only file system, an
// immutable folder.
bool IsWritableFolder(const std::string& path) {
    // Making a file in a folder takes search permission as well as write permission, hence both
    // bits.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A carriage return is no line end: "12\r\n" gives the line "12\r", whose end then goes as
// trailing white space.
bool IsLineEnd(const Utf8Char& ch) {
    return ch.wellFormed &&
           (ch.codePoint == U'\n' || ch.codePoint == 0x2028 || ch.codePoint == 0x2029);
}

// The first line of text and, when a line end follows it, the text after that.
std::pair<std::string_view, std::optional<std::string_view>> FirstLine(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char ch = FirstUtf8Char(text.substr(at));
        if (IsLineEnd(ch)) {
            // The rest is set even when nothing follows the line end, so "1\n" has a second, empty
            // line, which adds no number.
            return {text.substr(0, at), text.substr(at + ch.length)};
        }
        at += ch.length;
    }
    return {text, std::nullopt};
}

// The first kMaxLineChars characters of line.
std::string_view CutLine(std::string_view line) {
    std::size_t end = 0;
    // Counts characters rather than bytes, so a character of three bytes uses up one of the places
    // and is never split.
    for (std::size_t count = 0; count < kMaxLineChars && end < line.size(); ++count) {
        end += FirstUtf8Char(line.substr(end)).length;
    }
    return line.substr(0, end);
}

// text without the white space at its end.
std::string_view WithoutTrailingWhiteSpace(std::string_view text) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char ch = FirstUtf8Char(text.substr(at));
        at += ch.length;
        // Moves past each character that is not white space, so inner spaces stay: for "12 3" and
        // two spaces, kept ends at 4. A blank text leaves it at 0.
        if (!ch.wellFormed || !IsUnicodeWhiteSpace(ch.codePoint)) {
            kept = at;
        }
    }
    return text.substr(0, kept);
}

} // namespace

bool AddNumberText(std::string_view text, std::vector<std::string>& numbers,
                   std::size_t maxNumbers) {
    // Cut at the zero byte first, so that white space in front of it becomes trailing; without
    // one, find gives npos and the whole text stays.
    text = WithoutTrailingWhiteSpace(text.substr(0, text.find('\0')));
    if (text.empty()) {
        return true;
    }
    // Tested after the blank case, so blank lines behind a full list are still accepted.
    if (numbers.size() >= maxNumbers) {
        return false;
    }
    numbers.push_back(FoldToAscii(text));
    return true;
}

bool AddNumberLines(std::string_view text, std::vector<std::string>& numbers,
                    std::vector<int>* lines, std::size_t maxNumbers) {
    for (int line = 0;; ++line) {
        const auto [first, rest] = FirstLine(text);
        const std::size_t before = numbers.size();
        if (!AddNumberText(CutLine(first), numbers, maxNumbers)) {
            return false;
        }
        if (lines != nullptr && numbers.size() > before) {
            lines->push_back(line);
        }
        if (!rest) {
            return true;
        }
        text = *rest;
    }
}

bool AddNumberLine(std::string_view line, std::vector<std::string>& numbers,
                   std::size_t maxNumbers) {
    return AddNumberLines(line, numbers, nullptr, maxNumbers);
}

CheckedInput CheckEnteredInput(EnteredInput entered) {
    if (entered.numbers.empty()) {
        return Refuse(MessageId::NoNumbers);
    }
    if (entered.saveFolder.empty()) {
        return Refuse(MessageId::NoFolder);
    }
    if (!IsFolder(entered.saveFolder)) {
        return Refuse(MessageId::NoSuchFolder);
    }
    if (!IsAsciiPath(entered.saveFolder)) {
        return Refuse(MessageId::NotAscii);
    }
    if (!IsWritableFolder(entered.saveFolder)) {
        return Refuse(MessageId::NotWritable);
    }

    JobInput input;
    input.accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    if (entered.useProxy) {
        if (entered.proxyServer.empty() || entered.proxyPort.empty()) {
            return Refuse(MessageId::ProxyIncomplete);
        }
        input.proxyList = "HTTP=HTTP://" + entered.proxyServer + ":" + entered.proxyPort;
        input.accessType = INTERNET_OPEN_TYPE_PROXY;
    }
    input.kindRow = entered.kindRow;
    input.kindCode = std::string(g_strKindCodes.at(entered.kindRow));
    input.numbers = std::move(entered.numbers);
    input.saveFolder = std::move(entered.saveFolder);
    return {std::move(input), {}};
}
