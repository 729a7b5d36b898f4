// The pages of a document at OPS, which serves one page per request: every
// page from 1 to the document's count, in order, each checked as a whole
// PDF. A page that OPS answers busy, that comes cut short or as something
// else than a PDF is asked for again after a pause, a few times; any other
// failure fails the document. The pages are held in memory until they are
// joined, within the bound on a document.
#pragma once

#include "client/ops_inquiry.h"
#include "client/ops_session.h"

#include <chrono>
#include <string>
#include <vector>

// Tries of one page in all, and the pause before the second (doubled before
// each further one).
inline constexpr int kOpsPageTries = 3;
inline constexpr std::chrono::seconds kOpsPagePause{2};

struct OpsPages {
    enum class Outcome {
        Fetched,
        CallFailed, // failed: the call that failed the document
        NotPdf,     // a page came as something else than a whole PDF every time
        TooBig,     // the pages together are over the bound on a document
    };
    Outcome outcome = Outcome::Fetched;
    std::vector<std::string> pages; // Fetched: page k's bytes at k - 1
    OpsCall failed;
};

// Fetches the pages of document for the current job's number, showing
// "Downloading <number> page <k> of <n>......" and the bytes of each page as
// they arrive. No page request goes out after deadline.
[[nodiscard]] OpsPages FetchOpsPages(OpsSession& session, const OpsFullDocument& document,
                                     OpsSession::Clock::time_point deadline);
