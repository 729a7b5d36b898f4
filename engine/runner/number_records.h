// The records a job's report gets: one for each number the worker finished,
// and one for each number a front end left out because it was saved already.
#pragma once

#include "engine/job/number_report.h"

#include <ctime>
#include <string>

struct DownloadJob;
class DocumentService;

// Hands the job's report (m_pReport), when it has one, the record of the
// current number, finished with outcome after tries tries begun at started:
// what the service asked for and saved, the saved file's size and SHA-256,
// the job's message unless it saved the number. On the job's worker.
void ReportFinishedNumber(const DownloadJob& job, NumberOutcome outcome, int tries,
                          std::time_t started);

// The record of number, left out before any job because the file at path
// (the save folder, "/" and a name; empty when unknown) holds its whole
// document already; message is what the user was told.
NumberRecord SkippedNumberRecord(const std::string& number, const std::string& kindCode,
                                 const std::string& saveFolder, const std::string& path,
                                 const DocumentService& service, const std::string& message);
