/*
 * Fetches a document one page at a time into scratch files. For each page FetchOpsPages asks the
 * session for a PDF, adds its size to a running total, writes it at place and moves the job's
 * progress on. All pages share one deadline. The first failure ends the loop, and Failed returns a
 * fresh result without the pages already fetched. The job is the global g_pJob, which must be set
 * before the call.
 */
#include "client/ops_pages.h"

#include "client/fetch_limits.h"
#include "engine/job/job.h"
#include "engine/job/progress_positions.h"
#include "files/descriptor_limit.h"

namespace {

// Descriptors besides the pages' own: the connections, the save folder, the
// document's file, the standard streams.
constexpr std::uint64_t kOtherDescriptors = 64;

OpsPages Failed(OpsPages::Outcome outcome, OpsCall call = {}) {
    OpsPages result;
    result.outcome = outcome;
    result.failed = std::move(call);
    return result;
}

} // namespace

std::vector<std::string> OpsPages::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(pages.size());
    for (const ScratchFile& page : pages) {
        paths.push_back(page.Path());
    }
    return paths;
}

OpsPages FetchOpsPages(OpsSession& session, const OpsFullDocument& document,
                       const FolderPlace& place, OpsSession::Clock::time_point deadline) {
    DownloadJob& job = *g_pJob;
    const std::uint64_t bound = CurrentFetchLimits().maxPdfBytes;
    OpsPages result;
    std::uint64_t total = 0;
    for (int page = 1; page <= document.pages; ++page) {
        OpsRequest request;
        request.service = kOpsImages;
        request.resource = document.link + "?Range=" + std::to_string(page);
        request.accept = "application/pdf";
        request.status = {MessageId::PageStatus,
                          {job.m_strNumber, std::to_string(page), std::to_string(document.pages)}};
        request.page = true;
        SetJobStatus(job, request.status);
        OpsCall call = session.Get(request, deadline);
        if (!call.Succeeded()) {
            // An answer that is not a whole PDF has its own outcome and drops the call; other
            // failures hand the call on to the caller.
            return call.notWholePdf ? Failed(OpsPages::Outcome::NotPdf)
                                    : Failed(OpsPages::Outcome::CallFailed, std::move(call));
        }
        // Counted before the page is written, so the page that crosses the bound never reaches the
        // disk.
        total += call.answer.body.size();
        if (total > bound) {
            return Failed(OpsPages::Outcome::TooBig);
        }
        // Each page's file stays open until the join, which opens it once
        // more; counted by the pages that came, not by what the inquiry said.
        RaiseDescriptorLimit(2 * static_cast<std::uint64_t>(page) + kOtherDescriptors);
        ScratchFile file;
        if (!file.Create(place, call.answer.body)) {
            return Failed(OpsPages::Outcome::SaveFailed);
        }
        result.pages.push_back(std::move(file));
        // Dividing by pages + 1 keeps the last page short of kProgressSaved: with 4 pages it
        // reaches four fifths of the span.
        SetJobProgressPos(job, kProgressSearched + (kProgressSaved - kProgressSearched) * page /
                                                       (document.pages + 1));
    }
    return result;
}
