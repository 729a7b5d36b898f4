/*
 * Downloads a document page by page into memory, retrying a page while its failure may be
 * temporary. FetchOpsPages asks the session for each page in turn, and either keeps a whole PDF,
 * pauses and asks again, or gives up on the document. WorthAnotherTry sorts the failed calls, and
 * Failed builds the result without the pages gathered so far, so a caller gets all pages or none.
 * The deadline is shared by all requests and pauses.
 */
#include "client/ops_pages.h"

#include "client/fetch_limits.h"
#include "client/fetch_messages.h"
#include "engine/job/cancellable_wait.h"
#include "engine/job/job.h"
#include "engine/job/progress_positions.h"
#include "files/whole_pdf.h"

namespace {

OpsPages Failed(OpsPages::Outcome outcome, OpsCall call = {}) {
    OpsPages result;
    result.outcome = outcome;
    result.failed = std::move(call);
    return result;
}

// Wraps a stop that came between two requests as a failed call, so the caller handles it on the
// same path as a failure of the network.
OpsCall NoAnswer(FailureReason reason, std::string message) {
    OpsCall call;
    call.answer.failure = reason;
    call.answer.message = std::move(message);
    return call;
}

// Whether a failed try of a page may come right on the next one: OPS short
// of resources, or a page cut short.
bool WorthAnotherTry(const OpsCall& call) {
    // This is tested first because without a token the answer says nothing about the page.
    if (call.tokenFailure) {
        return false;
    }
    if (!call.answer.Received()) {
        return call.answer.failure == FailureReason::NoConnection;
    }
    return call.kind == OpsAnswerKind::ServerBusy;
}

} // namespace

OpsPages FetchOpsPages(OpsSession& session, const OpsFullDocument& document,
                       OpsSession::Clock::time_point deadline) {
    DownloadJob& job = *g_pJob;
    const std::uint64_t bound = CurrentFetchLimits().maxPdfBytes;
    OpsPages result;
    std::uint64_t total = 0;
    for (int page = 1; page <= document.pages; ++page) {
        const std::string status = "Downloading " + job.m_strNumber + " page " +
                                   std::to_string(page) + " of " + std::to_string(document.pages) +
                                   "......";
        SetJobStatus(job, status);
        // The inquiry accepts only links without a question mark, so this is the link's only
        // query.
        const std::string resource = document.link + "?Range=" + std::to_string(page);
        for (int tries = 1;; ++tries) {
            OpsCall call = session.Get(kOpsImages, resource, "application/pdf", deadline, true);
            const bool whole = call.Succeeded() && IsWholePdf(call.answer.body, call.answer.body);
            if (whole) {
                total += call.answer.body.size();
                // The sum is tested before the page is kept; a total equal to the bound still
                // passes.
                if (total > bound) {
                    return Failed(OpsPages::Outcome::TooBig);
                }
                result.pages.push_back(std::move(call.answer.body));
                break;
            }
            // A successful answer that is not a whole PDF is retried without asking
            // WorthAnotherTry, and becomes NotPdf only on the last try.
            if (tries == kOpsPageTries || (!call.Succeeded() && !WorthAnotherTry(call))) {
                return call.Succeeded() ? Failed(OpsPages::Outcome::NotPdf)
                                        : Failed(OpsPages::Outcome::CallFailed, std::move(call));
            }
            // The shift gives 2 seconds after the first try and 4 after the second; the third try
            // is the last.
            const std::chrono::milliseconds pause = kOpsPagePause * (1 << (tries - 1));
            // A pause that would reach the deadline is not begun, since no request could follow
            // it.
            if (OpsSession::Clock::now() + pause >= deadline) {
                return Failed(OpsPages::Outcome::CallFailed,
                              NoAnswer(FailureReason::TooSlow, kMsgConnectFailed));
            }
            // The bytes of the failed answer are no part of the page.
            SetJobStatus(job, status);
            if (!WaitUnlessCancelled(pause)) {
                return Failed(OpsPages::Outcome::CallFailed,
                              NoAnswer(FailureReason::Cancelled, kMsgCancelled));
            }
        }
        // Dividing by one more than the page count leaves a share for saving: after page 4 of 4
        // the bar stands at four fifths of the span.
        SetJobProgressPos(job, kProgressSearched + (kProgressSaved - kProgressSearched) * page /
                                                       (document.pages + 1));
    }
    return result;
}
