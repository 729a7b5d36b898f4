/*
 * Takes the job's current number from typed text to a saved PDF, and records on the job why it
 * failed if it did. OpenSession obtains the token; SaveCurrentNumber then reads the number, asks
 * which documents exist, chooses one, fetches its pages and hands them to Save, which joins them
 * into a part file and commits it. FailNumber turns a failed call into a reason and message, and
 * FailWith lets a cancel override them. Both public steps clear m_stopsJob first, so it describes
 * only the latest step.
 */
#include "client/ops_service.h"

#include "client/fetch_limits.h"
#include "client/fetch_messages.h"
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
#include "client/ops_pages.h"
#include "engine/job/job.h"
#include "engine/job/job_threads.h"
#include "engine/job/progress_positions.h"
#include "files/part_file.h"
#include "files/pdf_join.h"

namespace {

// A status of an answer that says the server is busy or failing.
bool ServerTrouble(long status) {
    // 408 and 429 are client errors by number, but they speak of timing and load rather than of
    // the document, so they are grouped with the 5xx statuses.
    return status >= 500 || status == 408 || status == 429;
}

// Why the number failed, and whether cancelled: a cancel wins over every
// other cause, as it does for the first service.
bool FailWith(DownloadJob& job, FailureReason reason, std::string message) {
    if (g_bCancelRequested || reason == FailureReason::Cancelled) {
        return FailJob(job, FailureReason::Cancelled, kMsgCancelled);
    }
    // Clears the retry delay, so that one set earlier does not stay attached to this failure.
    job.m_nRetryAfter = std::chrono::seconds(0);
    return FailJob(job, reason, std::move(message));
}

} // namespace

bool OpsDocumentService::OpenSession() {
    ExpectJobWorker();
    m_stopsJob = false;
    if (const std::optional<OpsTokenFailure> failure = m_session.EnsureToken()) {
        // A used-up quota would meet the next number as well, so it marks the whole job; other
        // token failures leave the flag false.
        m_stopsJob = failure->reason == FailureReason::QuotaUsedUp;
        return FailJob(*g_pJob, failure->reason, failure->message);
    }
    return true;
}

// The checks go from the outside in: first whether there was a token, then whether an answer
// arrived, and only then what it said, since call.kind describes an answer that was received.
bool OpsDocumentService::FailNumber(const OpsCall& call, bool inquiry) {
    DownloadJob& job = *g_pJob;
    const std::string& number = job.m_strNumber;
    if (call.tokenFailure) {
        return FailWith(job, call.tokenFailure->reason, number + " " + call.tokenFailure->message);
    }
    if (!call.answer.Received()) {
        return FailWith(job, call.answer.failure, number + kMsgDownloadFailed);
    }
    switch (call.kind) {
    case OpsAnswerKind::QuotaExceeded:
        // After a cancel the flag stays false, because FailWith then reports the cancel and not
        // the quota.
        m_stopsJob = !g_bCancelRequested;
        return FailWith(
            job, FailureReason::QuotaUsedUp,
            OpsQuotaMessage(number,
                            ReadOpsQuota(call.answer.Header("X-Rejection-Reason").value_or(""))));
    case OpsAnswerKind::NotFound:
        return FailWith(job, FailureReason::NotFound,
                        number + (inquiry ? kMsgNoSuchPatent : kMsgDownloadFailed));
    case OpsAnswerKind::ServerBusy:
        return FailWith(job, FailureReason::ServerStatus, number + kMsgDownloadFailed);
    default:
        // A 500 becomes ServerStatus and a 400 becomes PageCheck. A 503 was already classed as
        // ServerBusy above.
        return FailWith(job,
                        ServerTrouble(call.answer.status) ? FailureReason::ServerStatus
                                                          : FailureReason::PageCheck,
                        number + kMsgDownloadFailed);
    }
}

bool OpsDocumentService::Save(const std::vector<std::string>& pages, const std::string& path) {
    DownloadJob& job = *g_pJob;
    PartFile file;
    if (!file.Open(JobFilePlace(job, path))) {
        return FailWith(job, FailureReason::SaveFailed, job.m_strNumber + kMsgSaveFailed);
    }
    // The joined document goes to the part file piece by piece, and a false from Write is how a
    // failed write reaches the join. The bound applies again because the joined size need not
    // equal the sum of the pages.
    const PdfJoinResult joined = JoinPdfPageBytes(
        pages, [&file](std::string_view piece) { return file.Write(piece.data(), piece.size()); },
        CurrentFetchLimits().maxPdfBytes);
    switch (joined.outcome) {
    case PdfJoinResult::Outcome::Joined:
        break;
    case PdfJoinResult::Outcome::BadPage:
        return FailWith(job, FailureReason::NotPdf, job.m_strNumber + kMsgDownloadFailed);
    case PdfJoinResult::Outcome::TooBig:
        return FailWith(job, FailureReason::TooBig, job.m_strNumber + kMsgDownloadFailed);
    case PdfJoinResult::Outcome::WriteFailed:
        return FailWith(job, FailureReason::SaveFailed, job.m_strNumber + kMsgSaveFailed);
    }
    // The first service's rule: nothing is saved once a cancel is seen.
    if (g_bCancelRequested || !file.Commit()) {
        return FailWith(job, FailureReason::SaveFailed, job.m_strNumber + kMsgSaveFailed);
    }
    return true;
}

bool OpsDocumentService::SaveCurrentNumber() {
    ExpectJobWorker();
    m_stopsJob = false;
    DownloadJob& job = *g_pJob;
    const OpsNumberResult number = ReadOpsNumber(job.m_strNumber, job.m_strKindCode);
    if (!number.number) {
        // A refused number fails before any request is sent. The refusal is a complete message, so
        // the number is not put in front of it.
        return FailWith(job, FailureReason::Unreadable, number.refusal);
    }
    // --max-time bounds the whole document, every page of it.
    const std::chrono::milliseconds limit = CurrentFetchLimits().documentTimeout;
    // A limit of zero means no deadline, expressed as the latest time point so that later
    // comparisons need no special case. With 60 seconds, an inquiry that took 10 leaves 50 for all
    // pages and their pauses.
    const OpsSession::Clock::time_point deadline =
        limit.count() > 0 ? OpsSession::Clock::now() + limit : OpsSession::Clock::time_point::max();

    const OpsCall inquiry =
        m_session.Get(kOpsRetrieval,
                      "published-data/publication/" + number.number->InquiryReference() + "/images",
                      "application/xml", deadline);
    if (!inquiry.Succeeded()) {
        return FailNumber(inquiry, true);
    }
    // The answer's body is read only after Succeeded; a failed inquiry has already left through
    // FailNumber.
    const OpsInquiryChoice choice = ChooseFullDocument(inquiry.answer.body, *number.number);
    switch (choice.outcome) {
    case OpsInquiryChoice::Outcome::Found:
        break;
    case OpsInquiryChoice::Outcome::NoFullDocument:
        return FailWith(job, FailureReason::NotFound, job.m_strNumber + kMsgNoFullDocument);
    case OpsInquiryChoice::Outcome::Unreadable:
        return FailWith(job, FailureReason::Unreadable, job.m_strNumber + kMsgDownloadFailed);
    }
    // The range is set before the position, which is counted within it. FetchOpsPages moves the
    // bar on from this point.
    SetJobProgressRange(job, 0, 100);
    SetJobProgressPos(job, kProgressSearched);

    const OpsPages pages = FetchOpsPages(m_session, choice.document, deadline);
    switch (pages.outcome) {
    case OpsPages::Outcome::Fetched:
        break;
    case OpsPages::Outcome::CallFailed:
        // Passing false marks this as a page request, which changes the wording for a page that is
        // not found.
        return FailNumber(pages.failed, false);
    case OpsPages::Outcome::NotPdf:
        return FailWith(job, FailureReason::NotPdf, job.m_strNumber + kMsgDownloadFailed);
    case OpsPages::Outcome::TooBig:
        return FailWith(job, FailureReason::TooBig, job.m_strNumber + kMsgDownloadFailed);
    }
    // The kind of the chosen document completes the file name when the user typed a country but no
    // kind.
    if (!Save(pages.pages, OpsPdfFilePath(job, *number.number, choice.document.kind))) {
        // Save has already recorded the reason on the job, so nothing is added here.
        return false;
    }
    SetJobProgressPos(job, kProgressSaved);
    return true;
}
