// One job from the terminal, from its start to its end.
#pragma once

#include "cli/command_line_input.h"

class DocumentService;
class JobPacing;
class ReportFile;
class TerminalWindow;

inline constexpr int kExitAllSaved = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitRefused = 2;
inline constexpr int kExitSessionFailed = 3;
inline constexpr int kExitResultLogFailed = 4;
// The service stopped the job (OPS's fair-use quota is used up).
inline constexpr int kExitServiceStopped = 5;
// Standard output could not be written: result lines are missing there.
inline constexpr int kExitOutputFailed = 6;
// A run stopped by a signal ends as a program killed by it would: 128 + its number.
inline constexpr int kExitSignalBase = 128;

// The exit status of a stopped run: 128 + the signal that stopped it.
int CancelledExitStatus();

// Of two exit statuses, the one that says more: a stop, then a dl.log that
// could not be written, then a standard output that could not be written,
// then a job the service stopped, then a session that did not open, then
// input refused (a numbers file that failed after the first job), then a
// failed number, then success.
int WorseExitStatus(int a, int b);

// Runs the job on a worker thread, waits for it and ends it as the window
// does, apart from opening the save folder and from dl.log, which takes each
// number's line as soon as the number is finished. The job's numbers must be at most
// MAX_JOB_NUMBERS. pacing: none for the plain job. report: none, or the
// report that takes each number's line as dl.log does, and whose lines that
// could not go in count as dl.log's. Returns the exit status.
int RunJob(const JobInput& input, DocumentService& service, TerminalWindow& terminal,
           JobPacing* pacing = nullptr, ReportFile* report = nullptr);
