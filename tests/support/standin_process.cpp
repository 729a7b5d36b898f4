#include "support/standin_process.h"

#include "files/unique_fd.h"
#include "support/whole_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr char kListening[] = "listening on 127.0.0.1:";

std::string TempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A new empty file for the log; its name is returned.
std::string CreateLogFile() {
    // The 4 passed to mkstemps is the length of ".log", which has to stay behind the replaced X's.
    std::string path = TempDir() + "/quillmere-standin-XXXXXX.log";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        throw std::runtime_error("cannot create the stand-in's log file in " + TempDir() + ": " +
                                 std::strerror(errno));
    }
    close(fd);
    return path;
}

// Reads the stand-in's first line from fd until the deadline.
std::string ReadFirstLine(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    while (line.find('\n') == std::string::npos) {
        // Worked out anew each round, so neither interrupted polls nor output in small pieces
        // extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[256];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // 0 means that the child has closed its output, usually by exiting; this ends the wait
        // early instead of using up the limit.
        if (got <= 0) {
            break;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    // Without a line feed this is all that was read, which the constructor quotes in its error.
    return line.substr(0, line.find('\n'));
}

} // namespace

StandinProcess::StandinProcess(const std::string& program,
                               const std::vector<std::string>& extraArgs)
    : m_logPath(CreateLogFile()) {
    std::vector<std::string> args{program, "--port", "0", "--log", m_logPath};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the program; the copy that dup2 makes as standard
    // output does not inherit the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const UniqueFd readEnd(pipeFds[0]);
    UniqueFd writeEnd(pipeFds[1]);
    // Taken before the fork for the child to compare with.
    const pid_t parent = getpid();

    m_pid = fork();
    if (m_pid < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec. The stand-in
        // must not outlive a test program that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; a changed parent id shows
        // that it was gone before.
        if (getppid() != parent || dup2(writeEnd.Get(), STDOUT_FILENO) < 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // The parent's copy must be closed, or the pipe would never report its end when the child
    // exits.
    writeEnd = UniqueFd();

    const std::string line =
        ReadFirstLine(readEnd.Get(), std::chrono::steady_clock::now() + kStartLimit);
    if (line.rfind(kListening, 0) == 0) {
        m_port = std::atoi(line.c_str() + sizeof kListening - 1);
    }
    // The destructor does not run for a constructor that throws, so the child and the log file are
    // cleared away here.
    if (m_port <= 0) {
        Stop();
        unlink(m_logPath.c_str());
        throw std::runtime_error("the stand-in " + program + " did not report \"" + kListening +
                                 "PORT\" within 10 s; it said: \"" + line + "\"");
    }
}

StandinProcess::~StandinProcess() {
    Stop();
    unlink(m_logPath.c_str());
}

void StandinProcess::Stop() {
    // Makes a second call harmless, and keeps kill from getting 0 or -1, which would signal a
    // whole group or every process it may.
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    // waitpid gives 0 while the child still runs. It is asked every 10 ms, and after kStopLimit
    // SIGKILL ends the child, so the blocking wait that follows is short.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

std::vector<std::string> StandinProcess::LogLines() const {
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(m_logPath).value_or(std::string());
    std::size_t start = 0;
    // Only lines with their line feed count, so a record still being written is left out until it
    // is complete. A log that cannot be read gives no lines.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

void StandinProcess::ClearLog() {
    // Empties the file in place: the name given to the child goes on meaning the same file.
    if (truncate(m_logPath.c_str(), 0) != 0) {
        throw std::runtime_error("cannot empty " + m_logPath + ": " + std::strerror(errno));
    }
}

// With count 3, "a TAB b TAB c TAB d" gives "a", "b" and "c TAB d", while "a" alone gives "a" and
// two empty fields. Callers can therefore index up to count - 1 without checking.
std::vector<std::string> LogFields(const std::string& line, std::size_t count) {
    // The last field takes the rest of the line, TABs and all.
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab;
         fields.size() + 1 < count && (tab = line.find('\t', from)) != std::string::npos;
         from = tab + 1) {
        fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    fields.resize(std::max<std::size_t>(count, fields.size()));
    return fields;
}
