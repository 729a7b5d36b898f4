// The checks that the Download command makes before it starts a job, in its
// order and with its messages, applied to the command line.
#pragma once

#include "cli/options.h"
#include "engine/job_input.h"

// Collects the numbers (the arguments, then the lines of the numbers file)
// and checks them, the save folder (default: the current directory) and the
// proxy. The first check that fails gives its message.
CheckedInput CheckJobInput(const CliOptions& options);
