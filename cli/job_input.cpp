#include "cli/job_input.h"

#include "data/kinds.h"
#include "engine/job.h"
#include "files/ascii_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr char kMsgTooManyNumbers[] = "Max tasks is 30!";
constexpr char kMsgNoNumbers[] = "Please input patents.";
constexpr char kMsgNoFolder[] = "Please choose a path to keep documents.";
constexpr char kMsgNoSuchFolder[] = "The path doesn't exist.";
constexpr char kMsgNotAscii[] = "Please make sure the path is in English!";
constexpr char kMsgProxyIncomplete[] = "Please input server IP and server port.";

// The numbers box hands over at most this many characters of a line.
constexpr std::size_t kMaxLineChars = 1024;

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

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
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    // The next line without its line feed, or nothing at the end or on error.
    std::optional<std::string_view> Read(std::FILE* file) {
        const ssize_t length = ::getline(&m_data, &m_capacity, file);
        if (length < 0) {
            return std::nullopt;
        }
        std::string_view line(m_data, static_cast<std::size_t>(length));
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
    if (std::ferror(file)) {
        return {FileOutcome::Unreadable, errno};
    }
    return {FileOutcome::Read};
}

// An argument holding line breaks counts as that many lines of the box.
bool AddNumbersFromArgument(std::string_view argument, std::vector<std::string>& numbers) {
    while (true) {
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

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool AddNumberLine(std::string_view line, std::vector<std::string>& numbers) {
    line = line.substr(0, std::min(line.find('\0'), kMaxLineChars));
    const std::size_t last = line.find_last_not_of(kWhiteSpace);
    if (last == std::string_view::npos) {
        return true;
    }
    if (numbers.size() == MAX_JOB_NUMBERS) {
        return false;
    }
    numbers.emplace_back(line.substr(0, last + 1));
    return true;
}

CheckedInput CheckJobInput(const CliOptions& options) {
    JobInput input;
    for (const std::string& argument : options.numbers) {
        if (!AddNumbersFromArgument(argument, input.numbers)) {
            return Refuse(kMsgTooManyNumbers);
        }
    }
    if (options.numbersFile) {
        const FileResult read = AddNumbersFromFile(*options.numbersFile, input.numbers);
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
    if (input.numbers.empty()) {
        return Refuse(kMsgNoNumbers);
    }

    input.saveFolder = options.saveFolder ? *options.saveFolder : CurrentDirectory();
    if (input.saveFolder.empty()) {
        return Refuse(kMsgNoFolder);
    }
    if (!IsFolder(input.saveFolder)) {
        return Refuse(kMsgNoSuchFolder);
    }
    if (!IsAsciiPath(input.saveFolder)) {
        return Refuse(kMsgNotAscii);
    }

    input.accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    if (options.proxy) {
        // The port follows the last colon; server and port are taken as typed.
        const std::string& proxy = *options.proxy;
        const std::size_t colon = proxy.rfind(':');
        const std::string server = proxy.substr(0, colon);
        const std::string port = colon == std::string::npos ? "" : proxy.substr(colon + 1);
        if (server.empty() || port.empty()) {
            return Refuse(kMsgProxyIncomplete);
        }
        input.proxyList = "HTTP=HTTP://" + server + ":" + port;
        input.accessType = INTERNET_OPEN_TYPE_PROXY;
    }

    input.kindCode = std::string(g_strKindCodes.at(options.kindRow));
    return {std::move(input), {}};
}
