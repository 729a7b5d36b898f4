// One job from the terminal, from its start to its end.
#pragma once

#include "cli/job_input.h"

class TerminalWindow;

inline constexpr int kExitAllSaved = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitRefused = 2;
inline constexpr int kExitSessionFailed = 3;
inline constexpr int kExitCancelled = 130; // as for a program ended by SIGINT

// Runs the job on a worker thread, waits for it and ends it as the window
// does, apart from opening the save folder. Returns the exit status.
int RunJob(const JobInput& input, TerminalWindow& terminal);
