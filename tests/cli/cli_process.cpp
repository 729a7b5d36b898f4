/*
 * Starts a program with chosen arguments, environment and streams, collects what it writes and
 * reports how it ended. The constructor forks and keeps the reading ends of the child's output in
 * m_out and m_err. ReadSome moves bytes from both into m_read and closes each at its end;
 * WaitForError and Wait loop over it, so text read while waiting for a message still reaches the
 * final result. Wait then reaps the child and clears m_pid, by which the destructor knows whether
 * a child is left to kill.
 */
#include "cli/cli_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef QUILLMERE_CLI_PATH
#error "QUILLMERE_CLI_PATH names the program under test"
#endif

extern char** environ;

namespace {

// An end still at -1 was never opened, so a pair that pipe2 did not fill can be passed too.
void ClosePair(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
        if (fds[i] >= 0) {
            ::close(fds[i]);
        }
    }
}

} // namespace

CliProcess::CliProcess(const CliSetup& setup) {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};
    // Close-on-exec leaves the program only the copies made by dup2, which do not carry the flag.
    // If it inherited in[1] as well, its own standard input would never come to an end.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        ClosePair(out);
        ClosePair(in);
        // With m_pid, m_out and m_err still -1, Wait returns an empty result at once.
        return;
    }
    if (setup.errorOnTerminal) {
        // err[0]: the terminal's master side, err[1]: what the program sees.
        if (::openpty(&err[0], &err[1], nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
        }
        ::fcntl(err[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(err[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
    }

    // Nothing of the user's own key reaches the program: not the variables,
    // not the desktop's keyring (no session bus), not the settings folder
    // (one that does not exist, unless the test gives one).
    std::vector<std::string> env{"http_proxy=" + setup.httpProxy,
                                 "XDG_CONFIG_HOME=/nonexistent/quillmere-test-config"};
    const auto given = [&setup, &env](std::string_view name) {
        for (const std::string& entry : setup.environment) {
            if (std::string_view(entry).substr(0, entry.find('=')) == name) {
                return true;
            }
        }
        return false;
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        if (name != "http_proxy" && name != "HTTP_PROXY" && name != "no_proxy" &&
            name != "NO_PROXY" && name != "all_proxy" && name != "ALL_PROXY" &&
            name != "https_proxy" && name != "HTTPS_PROXY" && name != "QUILLMERE_OPS_KEY" &&
            name != "QUILLMERE_OPS_SECRET" && name != "QUILLMERE_OPS_URL" &&
            name != "QUILLMERE_OPS_CACERT" && name != "DBUS_SESSION_BUS_ADDRESS" &&
            name != "XDG_RUNTIME_DIR" && name != "XDG_CONFIG_HOME" && !given(name)) {
            env.emplace_back(text);
        }
    }
    // The two defaults at the front did not pass through the loop's filter. A test's own
    // XDG_CONFIG_HOME has to replace the default, not stand behind it as a duplicate.
    std::erase_if(env, [&given](const std::string& entry) {
        return given(std::string_view(entry).substr(0, entry.find('=')));
    });
    env.insert(env.end(), setup.environment.begin(), setup.environment.end());
    // The pointers lead into env's strings, so env must not change from here until execve.
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args{setup.program.empty() ? std::string(QUILLMERE_CLI_PATH)
                                                        : setup.program};
    args.insert(args.end(), setup.args.begin(), setup.args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid == 0) {
        // A blocked signal mask and ignored signals outlast execve, so the child resets them
        // rather than take over the test's.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        if (setup.errorOnTerminal) {
            ::setsid(); // the pseudo-terminal becomes the child's own
        }
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (!setup.workingFolder.empty() && ::chdir(setup.workingFolder.c_str()) != 0) {
            ::_exit(127);
        }
        if (setup.inChild) {
            setup.inChild();
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // After a failed fork m_pid is -1 and nothing is reaped later. The parent must close its
    // copies of the writing ends, or reading would never reach the end of the streams.
    EXPECT_GT(m_pid, 0) << "fork: " << std::strerror(errno);
    ::close(out[1]);
    ::close(err[1]);
    ::close(in[0]);
    m_out = out[0];
    m_err = err[0];
    // The input is small; the pipe holds it without a reader.
    const ssize_t written = ::write(in[1], setup.input.data(), setup.input.size());
    EXPECT_EQ(written, static_cast<ssize_t>(setup.input.size()));
    ::close(in[1]);
}

CliProcess::~CliProcess() {
    // Killing comes first, since Wait would otherwise block until the program ended by itself.
    // After an earlier Wait m_pid is -1 and nothing is done.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        Wait();
    }
}

void CliProcess::Signal(int signal) const {
    ASSERT_GT(m_pid, 0);
    ASSERT_EQ(::kill(m_pid, signal), 0);
}

bool CliProcess::ReadSome(int timeoutMs) {
    std::string* sinks[2] = {&m_read.out, &m_read.err};
    int* fds[2] = {&m_out, &m_err};
    if (*fds[0] < 0 && *fds[1] < 0) {
        return false;
    }
    // poll skips a negative descriptor and sets its revents to 0, so a stream that has ended can
    // stay in the array.
    pollfd polls[2] = {{*fds[0], POLLIN, 0}, {*fds[1], POLLIN, 0}};
    if (::poll(polls, 2, timeoutMs) < 0) {
        return errno == EINTR;
    }
    for (int i = 0; i < 2; ++i) {
        // Any event leads to a read, not just POLLIN: a hang-up without data is how the end of a
        // stream shows.
        if (*fds[i] < 0 || polls[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(*fds[i], buffer, sizeof buffer);
        if (got > 0) {
            sinks[i]->append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // A pseudo-terminal reports EIO once the program has closed it.
            ::close(*fds[i]);
            *fds[i] = -1;
        }
    }
    // Also true when the time ran out with nothing read; a caller with a deadline checks it
    // itself.
    return true;
}

bool CliProcess::WaitForError(const std::string& text, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    // The search covers all the text so far, so a message split between two reads is found.
    while (m_read.err.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
            return false;
        }
    }
    return true;
}

CliResult CliProcess::Wait() {
    // The streams are drained before waitpid, because a program blocked on a full pipe would never
    // exit.
    while (ReadSome(-1)) {
    }
    CliResult result = std::move(m_read);
    m_read = CliResult{};
    int status = 0;
    // Exit status 3 gives exitStatus 3 and signal 0; death by SIGKILL leaves exitStatus at -1 and
    // sets signal to 9.
    if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) {
        if (WIFEXITED(status)) {
            result.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    // The system may reuse a reaped process number, so it must not be signalled again.
    m_pid = -1;
    return result;
}

CliResult RunCli(const CliSetup& setup) {
    CliProcess process(setup);
    return process.Wait();
}
