// The checks that start a job, in the Download command's order and with its
// messages, shared by the window and the terminal front end.
#pragma once

#include "engine/job/job.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line of the numbers box is read up to this many characters (code points).
inline constexpr std::size_t kMaxLineChars = 1024;

// What the user entered, the numbers already collected line by line.
struct EnteredInput {
    std::vector<std::string> numbers;
    std::string saveFolder; // as typed
    bool useProxy = false;
    std::string proxyServer; // taken as typed, looked at only when useProxy
    std::string proxyPort;
    std::size_t kindRow = 0; // row of the document kind table
};

// What a job is built from once every check has passed.
struct JobInput {
    std::string kindCode;
    std::vector<std::string> numbers;
    std::string saveFolder;
    std::string proxyList; // empty, or "HTTP=HTTP://" + server + ":" + port
    int accessType = 0;
    std::size_t kindRow = 0; // the row of kindCode in the document kind table
};

struct CheckedInput {
    std::optional<JobInput> input; // nothing when the input is refused
    CoreMessage refusal;           // the message for the user
};

// Adds the number that the text of one line gives, if any: the text up to a
// zero byte, trailing white space (any Unicode white space) removed, leading
// kept, full-width ASCII forms, dash-like characters and the long vowel marks
// (U+30FC, U+FF70) folded to ASCII; a blank text adds nothing. False when it
// would be the 31st number (or, with maxNumbers, one beyond that many: a front
// end that splits a long list into several jobs takes more).
bool AddNumberText(std::string_view text, std::vector<std::string>& numbers,
                   std::size_t maxNumbers = MAX_JOB_NUMBERS);

// Adds the numbers of a text of several lines as the user sees them: a line
// ends at a line feed, U+2028 (line separator) or U+2029 (paragraph
// separator). Each line is read up to kMaxLineChars characters, never half
// of one, and goes through AddNumberText. A byte that does not belong to a
// well-formed UTF-8 character counts as one character and is kept as it is.
// For each number added, lines (when given) receives its line, counted from
// 0. False when a 31st number (one beyond maxNumbers) is met; the numbers
// before it stay added.
bool AddNumberLines(std::string_view text, std::vector<std::string>& numbers,
                    std::vector<int>* lines = nullptr, std::size_t maxNumbers = MAX_JOB_NUMBERS);

// AddNumberLines of one line of a file or an argument, which the line
// separators may still split.
bool AddNumberLine(std::string_view line, std::vector<std::string>& numbers,
                   std::size_t maxNumbers = MAX_JOB_NUMBERS);

// The checks after the numbers have been collected, in order: at least one
// number, a save folder, that it is an existing folder, that its path passes
// IsAsciiPath, that this process may create files in it, a complete proxy
// when one is asked for. The first that fails
// gives its message. kindRow must be a row of the kind table.
CheckedInput CheckEnteredInput(EnteredInput entered);
