#include "cli/command_line_input.h"

#include "cli/named_messages.h"
#include "engine/job.h"
#include "files/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace {

CheckedInput Refuse(std::string message) {
    return {std::nullopt, std::move(message)};
}

// A line of the numbers box holds at most kMaxLineChars characters; this many
// bytes hold them in any encoding of the platform, so no more of a line is
// kept, however long it is.
constexpr std::size_t kKeptLineBytes = 4 * kMaxLineChars;
constexpr std::size_t kReadBytes = 64 * 1024;

// The numbers in the order they come, each line through the job input's own
// rules; without a bound the 30 of one job do not apply.
class NumberList {
public:
    explicit NumberList(bool bounded) : m_bounded(bounded) {}

    // False when the line gives a number beyond the bound. A line of a file
    // or an argument may hold several lines as the user sees them; the bound
    // is this list's own, applied as they are appended.
    bool AddLine(std::string_view line) {
        std::vector<std::string> some;
        AddNumberLine(line, some, std::numeric_limits<std::size_t>::max());
        for (std::string& number : some) {
            if (!Append(std::move(number))) {
                return false;
            }
        }
        return true;
    }

    // The same for a number unless it is in the list already.
    bool AddIfNew(std::string_view number) {
        std::vector<std::string> one;
        if (!AddNumberText(number, one)) {
            return false;
        }
        if (one.empty() || m_present.count(one.front()) > 0) {
            return true;
        }
        return Append(std::move(one.front()));
    }

    std::vector<std::string> Take() { return std::move(m_numbers); }

private:
    bool Append(std::string number) {
        if (m_bounded && m_numbers.size() == MAX_JOB_NUMBERS) {
            return false;
        }
        m_present.insert(number);
        m_numbers.push_back(std::move(number));
        return true;
    }

    bool m_bounded;
    std::vector<std::string> m_numbers;
    std::unordered_set<std::string> m_present;
};

enum class FileOutcome { Read, TooMany, Unreadable, NotText };

struct FileResult {
    FileOutcome outcome;
    int error = 0; // errno when Unreadable
};

// Text has no zero byte and no control character but white space.
bool LooksLikeText(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && std::string_view("\t\n\v\f\r").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Reads lines until the end or a number beyond the bound, keeping at most
// kKeptLineBytes of each line, so that an endless line does not fill memory.
FileResult AddNumbersFromFile(const std::string& name, NumberList& numbers) {
    UniqueFd owned;
    int fd = STDIN_FILENO;
    if (name != "-") {
        owned = UniqueFd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!owned) {
            return {FileOutcome::Unreadable, errno};
        }
        fd = owned.Get();
    }
    std::string line;
    std::string buffer(kReadBytes, '\0');
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {FileOutcome::Unreadable, errno};
        }
        if (got == 0) {
            break;
        }
        std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        if (!LooksLikeText(chunk)) {
            return {FileOutcome::NotText};
        }
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (line.size() < kKeptLineBytes) {
                line.append(piece.substr(0, kKeptLineBytes - line.size()));
            }
            if (end == std::string_view::npos) {
                break;
            }
            if (!numbers.AddLine(line)) {
                return {FileOutcome::TooMany};
            }
            line.clear();
            chunk.remove_prefix(end + 1);
        }
    }
    // The last line needs no line feed.
    return {numbers.AddLine(line) ? FileOutcome::Read : FileOutcome::TooMany};
}

} // namespace

CheckedInput CheckJobInput(const CliOptions& options, const std::vector<std::string>& moreNumbers) {
    NumberList numbers(!options.batch);
    // An argument holding line breaks counts as that many lines of the box.
    for (const std::string& argument : options.numbers) {
        if (!numbers.AddLine(argument)) {
            return Refuse(kMsgTooManyNumbers);
        }
    }
    if (options.numbersFile) {
        const FileResult read = AddNumbersFromFile(*options.numbersFile, numbers);
        switch (read.outcome) {
        case FileOutcome::Read:
            break;
        case FileOutcome::TooMany:
            return Refuse(kMsgTooManyNumbers);
        case FileOutcome::Unreadable:
            return Refuse("Failed to read numbers from " + *options.numbersFile + ": " +
                          std::strerror(read.error));
        case FileOutcome::NotText:
            return Refuse("Failed to read numbers from " + *options.numbersFile + ": " +
                          kNotTextFile);
        }
    }
    for (const std::string& number : moreNumbers) {
        if (!numbers.AddIfNew(number)) {
            return Refuse(kMsgTooManyNumbers);
        }
    }

    EnteredInput entered;
    entered.numbers = numbers.Take();
    entered.saveFolder = SaveFolderOf(options);
    if (options.proxy) {
        // The port follows the last colon; server and port are taken as typed.
        const std::string& proxy = *options.proxy;
        const std::size_t colon = proxy.rfind(':');
        entered.useProxy = true;
        entered.proxyServer = proxy.substr(0, colon);
        entered.proxyPort = colon == std::string::npos ? "" : proxy.substr(colon + 1);
    }
    entered.kindRow = options.kindRow;
    return CheckEnteredInput(std::move(entered));
}
