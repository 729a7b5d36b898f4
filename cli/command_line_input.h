// The checks that the Download command makes before it starts a job, in its
// order and with its messages, applied to the command line.
#pragma once

#include "cli/options.h"
#include "engine/job_input.h"

#include <string>
#include <vector>

// A numbers file holding bytes that no text has (a zero byte, control
// characters other than white space) is refused with this after its name.
inline constexpr char kNotTextFile[] = "not a text file";

// Collects the numbers (the arguments, then the lines of the numbers file,
// then moreNumbers, each of these only when it is not among the numbers
// already) and checks them, the save folder (default: the current directory)
// and the proxy. The first check that fails gives its message. With --batch
// the list may hold more than MAX_JOB_NUMBERS numbers.
CheckedInput CheckJobInput(const CliOptions& options,
                           const std::vector<std::string>& moreNumbers = {});
