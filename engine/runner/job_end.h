// The steps of the end of a job that need no window, so that the window and
// the terminal front end end a job with the same code.
#pragma once

#include "engine/job/core_message.h"

#include <functional>
#include <string>

struct DownloadJob;
class JobTempFolder;

// Shows text to the user and returns when the user has seen it.
using ShowJobEndMessage = std::function<void(const CoreMessage& text)>;

// Tells the user that the job's result lines did not reach the file at path.
CoreMessage ResultLogFailedMessage(const std::string& path);

// In this order: removes the job's temporary folder where the job made it;
// shows the job's message unless it is empty; appends the lines of
// g_strResultLog not in dl.log yet (AppendUnloggedLines: for the window,
// every line of the job) and empties it; shows ResultLogFailedMessage when
// dl.log does not hold every line of the job. Returns whether it does. Runs
// after the worker has stopped; the flags of the job are left to the caller.
bool WindUpJob(DownloadJob& job, JobTempFolder& tempFolder, const ShowJobEndMessage& show);
