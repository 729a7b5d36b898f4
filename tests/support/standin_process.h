// A stand-in program as a test fixture: started on a free port with a fresh
// request log of its own, stopped when the object goes. The stand-ins of
// both services start this way; each reads its own log's fields.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class StandinProcess {
public:
    // Starts program with "--port 0 --log <temporary file>" and extraArgs,
    // and waits (10 s at most) for its line "listening on 127.0.0.1:PORT".
    // Throws std::runtime_error, which fails the test, when it does not.
    // Create it on the test's main thread: the program is stopped when the
    // thread that started it ends.
    StandinProcess(const std::string& program, const std::vector<std::string>& extraArgs);
    // Stops the program (SIGTERM, SIGKILL if it does not end) and removes
    // its log.
    ~StandinProcess();

    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    int Port() const { return m_port; }
    const std::string& LogPath() const { return m_logPath; }

    // The log's complete lines, without their line ends: a line being
    // written right now comes next time.
    std::vector<std::string> LogLines() const;
    // Empties the log; the program appends, so its next line goes first.
    void ClearLog();

private:
    void Stop();

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_logPath;
};

// The TAB-separated fields of a log line, at least count of them (missing
// ones empty).
std::vector<std::string> LogFields(const std::string& line, std::size_t count);
