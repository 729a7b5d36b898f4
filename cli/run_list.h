// All the numbers of a command line, as one job or, with --batch, as
// consecutive jobs of at most MAX_JOB_NUMBERS numbers.
#pragma once

#include "cli/command_line_input.h"
#include "cli/pacing.h"

class DocumentService;
class ReportFile;
class TerminalWindow;

struct ListSettings {
    bool noClobber = false; // a number whose PDF is already whole is not fetched
    PacingSettings pacing;
    ReportFile* report = nullptr; // --report: a line for each number, skipped ones too
};

// The file of a number, by the service's own name for it, holds a whole PDF.
bool IsAlreadySaved(const JobInput& input, const std::string& number,
                    const DocumentService& service);
// The file of a number, by the service's own name for it; empty when the
// name waits for the document found.
std::string SavedFilePath(const JobInput& input, const std::string& number,
                          const DocumentService& service);

// Runs the numbers of input and then those left in more, MAX_JOB_NUMBERS at
// most per job, each job a whole one with its own entry request, dl.log lines
// and closing message; the numbers of a job are taken from more only when
// the job before it has ended. A job has one kind, each number's
// (NumberSource::KindCodeOf): a number of another kind ends it and starts the
// next, also without --batch. With noClobber the numbers already saved are
// left out, each with the note "<number> Already saved."; when nothing is
// left, no job runs at all. A stop ends the current job and starts no further
// one; so does a job that its service stopped; so does a numbers file that
// fails, with its message, or a number that the service cannot be asked
// for, with its refusal, before the job whose numbers it would have given.
// Every job goes to service. With a report, each number finished or left out
// gets its line there; lines that could not go in end the run as dl.log's
// do. Returns the exit status of all the jobs together.
int RunNumberList(const JobInput& input, NumberSource& more, DocumentService& service,
                  const ListSettings& settings, TerminalWindow& terminal);
