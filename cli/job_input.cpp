/*
 * Gathers the numbers, save folder, proxy and kind row from the parsed options into one
 * EnteredInput and hands it to CheckEnteredInput. Numbers from the arguments come first and those
 * from the file or standard input follow in the same vector, so AddNumberLine sees the running
 * total of both sources. Its first false return ends the collecting with a refusal, before the
 * save folder and proxy are looked at.
 */
#include "cli/job_input.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

CheckedInput Refuse(std::string message) {
    return {std::nullopt, std::move(message)};
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// The buffer that getline(3) grows as it needs.
class LineBuffer {
public:
    LineBuffer() = default;
    ~LineBuffer() { std::free(m_data); }
    // A copy would free the same buffer a second time.
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    // The next line without its line feed, or nothing at the end or on error.
    std::optional<std::string_view> Read(std::FILE* file) {
        // getline may move the buffer and overwrites its content, so a returned view holds only
        // until the next Read or the end of this object.
        const ssize_t length = ::getline(&m_data, &m_capacity, file);
        if (length < 0) {
            return std::nullopt;
        }
        std::string_view line(m_data, static_cast<std::size_t>(length));
        // The last line of a file may come without a line feed. A carriage return before it is
        // left in the line.
        if (!line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
        }
        return line;
    }

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
};

enum class FileOutcome { Read, TooMany, Unreadable };

struct FileResult {
    FileOutcome outcome;
    int error = 0; // errno when Unreadable
};

// Reads lines until the end or the 31st number.
FileResult AddNumbersFromFile(const std::string& name, std::vector<std::string>& numbers) {
    // Stays empty for standard input, which is therefore not closed here.
    OwnedFile owned;
    std::FILE* file = stdin;
    if (name != "-") {
        owned.reset(std::fopen(name.c_str(), "re"));
        if (!owned) {
            return {FileOutcome::Unreadable, errno};
        }
        file = owned.get();
    }
    LineBuffer buffer;
    while (const std::optional<std::string_view> line = buffer.Read(file)) {
        if (!AddNumberLine(*line, numbers)) {
            return {FileOutcome::TooMany};
        }
    }
    // Read gives nothing at the end and on an error alike; the stream's error flag tells them
    // apart.
    if (std::ferror(file)) {
        return {FileOutcome::Unreadable, errno};
    }
    return {FileOutcome::Read};
}

// An argument holding line breaks counts as that many lines of the box.
bool AddNumbersFromArgument(std::string_view argument, std::vector<std::string>& numbers) {
    while (true) {
        // "A\nB" gives "A" (end is 1, two characters are dropped), then "B", where npos makes
        // substr take the rest. "A\n" gives "A" and then an empty line.
        const std::size_t end = argument.find('\n');
        if (!AddNumberLine(argument.substr(0, end), numbers)) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        argument.remove_prefix(end + 1);
    }
}

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

} // namespace

CheckedInput CheckJobInput(const CliOptions& options) {
    EnteredInput entered;
    for (const std::string& argument : options.numbers) {
        if (!AddNumbersFromArgument(argument, entered.numbers)) {
            return Refuse(kMsgTooManyNumbers);
        }
    }
    if (options.numbersFile) {
        const FileResult read = AddNumbersFromFile(*options.numbersFile, entered.numbers);
        switch (read.outcome) {
        case FileOutcome::Read:
            break;
        case FileOutcome::TooMany:
            return Refuse(kMsgTooManyNumbers);
        case FileOutcome::Unreadable:
            return Refuse("Failed to read numbers from " + *options.numbersFile + ": " +
                          std::strerror(read.error));
        }
    }
    entered.saveFolder = options.saveFolder ? *options.saveFolder : CurrentDirectory();
    if (options.proxy) {
        // The port follows the last colon; server and port are taken as typed.
        const std::string& proxy = *options.proxy;
        // "host:8080" splits into "host" and "8080". Without a colon, npos makes the whole text
        // the server and the port stays empty.
        const std::size_t colon = proxy.rfind(':');
        entered.useProxy = true;
        entered.proxyServer = proxy.substr(0, colon);
        entered.proxyPort = colon == std::string::npos ? "" : proxy.substr(colon + 1);
    }
    entered.kindRow = options.kindRow;
    return CheckEnteredInput(std::move(entered));
}
