// A record of each number a job finished, for a front end that keeps one
// for other programs to read (the terminal's --report). The window has none.
#pragma once

#include "engine/job/failure_reason.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

enum class NumberOutcome { Success, Failed, Cancelled, Skipped };

struct NumberRecord {
    std::string number;  // as the job holds it, as dl.log writes it
    std::string asked;   // as sent to the service; empty when nothing was sent
    std::string service; // "ipdl", "ops"
    std::string kind;    // the job's kind code
    NumberOutcome outcome = NumberOutcome::Success;
    FailureReason reason = FailureReason::None; // Failed, Cancelled
    std::string message;                        // what the user was told of it; empty: nothing
    std::string file;                   // the saved file, relative to the save folder; empty: none
    std::optional<std::uint64_t> bytes; // of that file
    std::string sha256;                 // of that file
    int pages = 0;                      // of that document; 0: not known
    int tries = 0;
    std::time_t started = 0;
    std::time_t ended = 0;
};

class NumberReport {
public:
    virtual ~NumberReport() = default;
    // On the job's worker, once for each number as soon as it is finished;
    // on the front end's thread for a number left out before any job.
    virtual void AddNumber(const NumberRecord& record) = 0;
};
