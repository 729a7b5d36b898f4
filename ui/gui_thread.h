// The checks that a function of the window runs on the thread it belongs to,
// active in every build as the job's own are (engine/job/job_threads.h).
#pragma once

// Ends the program unless called on the GUI thread, the one that made the
// application object: only it may touch the widgets or end a job.
void ExpectGuiThread(const char* function = __builtin_FUNCTION(),
                     const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Ends the program when called on the GUI thread: the call waits for that
// thread, which would then wait for itself.
void ExpectOffGuiThread(const char* function = __builtin_FUNCTION(),
                        const char* file = __builtin_FILE(), int line = __builtin_LINE());
