// The terminal front end's options, in one table: the command line is read
// by it and --help is written from it; the README's usage block, the manual
// page and the bash completion are checked against it by a test.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class Option {
    Type,
    SaveTo,
    Proxy,
    From,
    ListTypes,
    Verbose,
    Help,
    Version,
    NoClobber,
    RetryFailed,
    Report,
    Tries,
    RetryWait,
    Wait,
    Batch,
    Quiet,
    MaxTime,
    Service,
    OpsUrl,
    OpsCredentials,
    OpsCaCert,
};

struct OptionSpec {
    char shortName; // 0: none
    std::string_view longName;
    Option option;
    std::string_view value; // what its value is called in --help; empty: it takes none
    std::string_view help;  // its lines in --help, '\n' between them
};

// In the order --help lists them.
[[nodiscard]] std::span<const OptionSpec> OptionTable();

// The option lines of --help, as the table gives them.
[[nodiscard]] std::string OptionLines();
