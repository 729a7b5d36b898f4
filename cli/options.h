// The command line of the terminal front end.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The service a job fetches from: the first service (IPDL), or the EPO's
// Open Patent Services.
enum class CliService { Ipdl, Ops };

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

    // For long lists and unattended runs; the defaults give the plain job.
    bool noClobber = false;                      // skip numbers whose PDF is already whole
    std::optional<std::string> retryFailedFile;  // a dl.log or report whose failures are run again
    std::optional<std::string> reportFile;       // a JSON line per number goes there
    int tries = 1;                               // tries of a number in all
    std::chrono::milliseconds retryWait{10'000}; // before the second try, doubling
    std::chrono::milliseconds wait{0};           // between numbers
    bool batch = false;                          // more than 30 numbers as several jobs
    bool quiet = false;                          // failures only
    // How long one document may take; zero: no limit.
    std::chrono::milliseconds maxTime{std::chrono::minutes(30)};

    CliService service = CliService::Ipdl;
    // --service was given; without it a key found for OPS chooses OPS.
    bool serviceGiven = false;
    // For --service ops only.
    std::optional<std::string> opsUrl;             // the base, without a '/' at its end
    std::optional<std::string> opsCredentialsFile; // its first line KEY:SECRET
    std::optional<std::string> opsCaFile;          // authorities to trust for https
};

struct ParsedOptions {
    std::optional<CliOptions> options; // nothing when the command line is wrong
    std::string error;                 // why it is wrong
    // The error is a wrong value of a known option, said in one line; the
    // others are followed by a pointer to --help.
    bool badValue = false;
};

// Reads the arguments after the program name. Options and numbers may come in
// any order; "--" makes everything after it a number.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// A row 0-15 of the kind table, or a kind code, which means the first row
// that has it. Nothing for anything else.
[[nodiscard]] std::optional<std::size_t> KindRowOf(std::string_view text);

// Decimal seconds ("2", "0.5"; at most nine digits before the point) to whole
// milliseconds, rounded down. Nothing for a negative or non-numeric text.
[[nodiscard]] std::optional<std::chrono::milliseconds> SecondsOf(std::string_view text);
