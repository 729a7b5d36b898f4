// The pages of a document at OPS, which serves one page per request: every
// page from 1 to the document's count, in order, each checked as a whole
// PDF. A page that OPS answers busy, that comes cut short or as something
// else than a PDF is asked for again as the session's OpsResendBudget
// decides; any other failure fails the document. Each page goes into a file
// of its own as it comes (ScratchFile, in the job's temporary folder), so
// that memory holds one page at a time, whatever the document's size,
// within the bound on a document.
#pragma once

#include "client/ops_inquiry.h"
#include "client/ops_session.h"
#include "files/folder_place.h"
#include "files/scratch_file.h"

#include <chrono>
#include <string>
#include <vector>

struct OpsPages {
    enum class Outcome {
        Fetched,
        CallFailed, // failed: the call that failed the document
        NotPdf,     // a page came as something else than a whole PDF every time
        TooBig,     // the pages together are over the bound on a document
        SaveFailed, // a page's file could not be made
    };
    Outcome outcome = Outcome::Fetched;
    // Fetched: page k's file at k - 1; every file goes with the result.
    std::vector<ScratchFile> pages;
    OpsCall failed;

    // The paths the files of the pages are read through, in order.
    std::vector<std::string> Paths() const;
};

// Fetches the pages of document for the current job's number, showing
// "Downloading <number> page <k> of <n>......" and the bytes of each page as
// they arrive, each page's file made at place (its name the document's).
// Every request ends by deadline.
[[nodiscard]] OpsPages FetchOpsPages(OpsSession& session, const OpsFullDocument& document,
                                     const FolderPlace& place,
                                     OpsSession::Clock::time_point deadline);
