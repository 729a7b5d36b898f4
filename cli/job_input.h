// The checks that the Download command makes before it starts a job, in its
// order and with its messages, applied to the command line.
#pragma once

#include "cli/options.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a job is built from once every check has passed.
struct JobInput {
    std::string kindCode;
    std::vector<std::string> numbers;
    std::string saveFolder;
    std::string proxyList; // empty, or "HTTP=HTTP://" + server + ":" + port
    int accessType = 0;
};

struct CheckedInput {
    std::optional<JobInput> input; // nothing when the input is refused
    std::string refusal;           // the message for the user
};

// Collects the numbers (the arguments, then the lines of the numbers file)
// and checks them, the save folder (default: the current directory) and the
// proxy. The first check that fails gives its message.
CheckedInput CheckJobInput(const CliOptions& options);

// Adds the number that one line of the numbers box gives, if any: the line
// cut at 1024 characters and at a zero byte, trailing white space removed,
// leading kept, blank lines skipped. False when the line would be the 31st
// number.
bool AddNumberLine(std::string_view line, std::vector<std::string>& numbers);
