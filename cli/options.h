// The command line of the terminal front end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CliOptions {
    std::size_t kindRow = 0;                // row of the document kind table
    std::optional<std::string> saveFolder;  // nothing: the current directory
    std::optional<std::string> proxy;       // "SERVER:PORT"; nothing: the system's settings
    std::optional<std::string> numbersFile; // "-" for standard input
    std::vector<std::string> numbers;       // the arguments that are not options
    bool listTypes = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<CliOptions> options; // nothing when the command line is wrong
    std::string error;                 // why it is wrong
};

// Reads the arguments after the program name. Options and numbers may come in
// any order; "--" makes everything after it a number.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// A row 0-15 of the kind table, or a kind code, which means the first row
// that has it. Nothing for anything else.
std::optional<std::size_t> KindRowOf(std::string_view text);
