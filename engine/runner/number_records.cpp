/*
 * Builds the record of one number, either from the running job or for a number left out before any
 * job. Both ways use AddFile for the saved file; one hands the record to the job's report at once,
 * the other returns it. ReportFinishedNumber reads the job's current number, failure and message,
 * so the worker must call it before clearing them.
 */
#include "engine/runner/number_records.h"

#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "files/file_digest.h"

#include <optional>

namespace {

// The name of path in the save folder, and its size and sum, read through
// place.
void AddFile(NumberRecord& record, const std::string& saveFolder, const std::string& path,
             const FolderPlace& place) {
    const std::string prefix = saveFolder + "/";
    // With the save folder "/d", "/d/a.pdf" becomes "a.pdf"; a path outside the folder is kept
    // whole.
    record.file = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    // A file that cannot be read still leaves its name in the record, without size and sum.
    if (const std::optional<FileDigest> digest = DigestFile(place)) {
        record.bytes = digest->bytes;
        record.sha256 = digest->sha256;
    }
}

} // namespace

void ReportFinishedNumber(const DownloadJob& job, NumberOutcome outcome, int tries,
                          std::time_t started) {
    if (job.m_pReport == nullptr) {
        return;
    }
    const AskedNumber asked = job.m_pDocumentService->LastNumber();
    NumberRecord record;
    record.number = job.m_strNumber;
    record.asked = asked.asked;
    record.service = job.m_pDocumentService->ReportName();
    record.kind = job.m_strKindCode;
    record.outcome = outcome;
    record.tries = tries;
    record.started = started;
    if (outcome == NumberOutcome::Success) {
        if (!asked.path.empty()) {
            AddFile(record, job.m_strSaveFolder, asked.path, JobFilePlace(job, asked.path));
        }
        record.pages = asked.pages;
    } else {
        // A cancel is reported as such, whatever failure the stopped request left in m_eFailure.
        record.reason =
            outcome == NumberOutcome::Cancelled ? FailureReason::Cancelled : job.m_eFailure;
        record.message = job.m_strMessage;
    }
    // Taken after AddFile, so the time spent reading the file for its sum is included.
    record.ended = std::time(nullptr);
    job.m_pReport->AddNumber(record);
}

NumberRecord SkippedNumberRecord(const std::string& number, const std::string& kindCode,
                                 const std::string& saveFolder, const std::string& path,
                                 const DocumentService& service, const std::string& message) {
    NumberRecord record;
    record.number = number;
    record.service = service.ReportName();
    record.kind = kindCode;
    record.outcome = NumberOutcome::Skipped;
    record.message = message;
    record.started = std::time(nullptr);
    if (!path.empty()) {
        AddFile(record, saveFolder, path, FolderPlace{AT_FDCWD, path});
    }
    record.ended = std::time(nullptr);
    return record;
}
