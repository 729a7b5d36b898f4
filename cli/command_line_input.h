// The checks that the Download command makes before it starts a job, in its
// order and with its messages, applied to the command line.
#pragma once

#include "cli/number_source.h"
#include "cli/options.h"
#include "engine/runner/job_input.h"

// Takes the first job's numbers from numbers and checks them, the save folder
// (default: the current directory) and the proxy; the first check that fails
// gives its message. Without --batch every number is taken, and a 31st is
// refused as soon as it is met; with --batch at most MAX_JOB_NUMBERS are
// taken, and the rest stay in numbers for the jobs after the first.
CheckedInput CheckJobInput(const CliOptions& options, NumberSource& numbers);
