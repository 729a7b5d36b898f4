// What a whole job left behind for the user and the window, in a form that
// can cross from a child process to the test.
#pragma once

#include <string>
#include <vector>

struct JobOutcome {
    std::string m_strResultLines;        // g_strResultLog as the worker left it
    std::vector<std::string> m_arrBoxes; // the worker's message boxes, in order
    std::vector<std::string> m_arrPosts; // the notifications, as RecordingWindow writes them
    std::vector<std::string> m_arrShown; // what the end of the job showed
    bool m_bCancelRequested = false;     // as the worker left the flags
    bool m_bSessionFailed = false;
    bool m_bResultLogWritten = false; // WindUpJob's result
    long m_nCancelToEndMs = -1;       // from a timed cancel to the worker's end; -1 without
};

// A byte string that Decode turns back into the same outcome.
std::string Encode(const JobOutcome& outcome);
// False when bytes are not a whole encoded outcome.
bool Decode(const std::string& bytes, JobOutcome& outcome);
