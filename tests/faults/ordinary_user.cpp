/*
 * Runs a function in a forked child that has given up root and brings its string back through a
 * pipe. The parent reads to end of file, reaps the child and returns the string only if the exit
 * status is 0. Otherwise the status picks the text of the error.
 */
#include "faults/ordinary_user.h"

#include "files/unique_fd.h"
#include "files/write_all.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Kept apart from 1, the exit status for a result that could not be sent.
constexpr int kExitNoRights = 3;

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& work,
                                             std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);

    const pid_t child = ::fork();
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (child == 0) {
        readEnd = UniqueFd();
        // Groups go first: once setuid has dropped root, the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUserId) != 0 ||
            ::setuid(kOrdinaryUserId) != 0) {
            ::_exit(kExitNoRights);
        }
        const bool sent = WriteAll(writeEnd.Get(), work());
        ::_exit(sent ? 0 : 1);
    }
    // ReadAll ends only when no write end is open, the parent's own included.
    writeEnd = UniqueFd();
    // Read before waiting: a child whose result overfills the pipe blocks in its write until
    // someone reads.
    std::string result = ReadAll(readEnd.Get());

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFEXITED(status) && WEXITSTATUS(status) == kExitNoRights
                    ? "the child could not become user " + std::to_string(kOrdinaryUserId)
                    : "the child ended with status " + std::to_string(status);
        return std::nullopt;
    }
    return result;
}
