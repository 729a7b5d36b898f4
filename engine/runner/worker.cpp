#include "engine/runner/worker.h"

#include "client/download.h"
#include "client/search.h"
#include "client/service_session.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/job/job_pacing.h"
#include "engine/job/job_threads.h"
#include "engine/job/progress_positions.h"
#include "engine/job/result_log.h"

#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr char kStatusTemplate[] = "Downloading CurrentDocCode Page......";
constexpr std::string_view kPlaceholder = "CurrentDocCode";

// Every occurrence of the placeholder, none of them looked at again once
// replaced, so a number that itself reads "CurrentDocCode" stays as it is.
std::string StatusText(const std::string& number) {
    std::string text = kStatusTemplate;
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + number.size())) {
        text.replace(at, kPlaceholder.size(), number);
    }
    return text;
}

// Whether the job's pacing wants another try of the failed number; never
// after a cancel request, which ends the job.
bool TryAgain(DownloadJob& job, int tries) {
    return job.m_pPacing != nullptr && !g_bCancelRequested && job.m_pPacing->TryAgain(job, tries);
}

// The session: the first service's entry request, or the job's own service's.
bool OpenSession(DownloadJob& job) {
    return job.m_pDocumentService != nullptr ? job.m_pDocumentService->OpenSession()
                                             : OpenServiceSession();
}

// One try of the current number: the first service's search and download,
// or the job's own service's fetch.
bool TryNumber(DownloadJob& job) {
    if (job.m_pDocumentService != nullptr) {
        job.m_bSucceeded = false;
        return job.m_pDocumentService->SaveCurrentNumber();
    }
    const std::string resultUrl = SearchDocument();
    SetJobProgressPos(job, kProgressSearched);
    job.m_bSucceeded = false;
    return !resultUrl.empty() && DownloadDocument(resultUrl);
}

// The failure just met ends the job, whatever the numbers after it.
bool StopsJob(const DownloadJob& job) {
    return job.m_pDocumentService != nullptr && job.m_pDocumentService->StopsJob();
}

void ShowFailure(const DownloadJob& job) {
    if (job.m_hWndNotify != nullptr) {
        job.m_hWndNotify->ShowJobMessage(job.m_strMessage);
    }
}

} // namespace

unsigned DownloadThreadProc(DownloadJob* job) {
    const JobWorkerScope worker;
    if (!OpenSession(*job)) {
        g_bSessionFailed = true;
        PostJobNotify(*job, WM_JOB_FINISHED);
        return 0;
    }
    SetJobProgressPos(*job, kProgressSessionOpen);

    const int count = static_cast<int>(job->m_arrNumbers.size());
    for (int i = 0; i < count; ++i) {
        if (job->m_pPacing != nullptr) {
            job->m_pPacing->BeforeNumber(*job, i);
        }
        SetJobProgressPos(*job, kProgressNumberTaken);
        job->m_strPrevNumber = job->m_strNumber;
        job->m_strNumber = job->m_arrNumbers[static_cast<std::size_t>(i)];
        job->m_nIndex = i;
        // The line shows when the number was taken up, not when it ended,
        // however many tries it takes.
        const std::string stamp = FormatResultTime(std::time(nullptr));
        PostJobNotify(*job, WM_JOB_PROGRESS);

        bool saved = false;
        for (int tries = 1;; ++tries) {
            SetJobStatus(*job, StatusText(job->m_strNumber));
            saved = TryNumber(*job);
            // Without pacing (the window) a number has exactly one try, and
            // the cancel flag is read once, below.
            if (saved || StopsJob(*job) || !TryAgain(*job, tries)) {
                break;
            }
            job->m_strMessage.clear();
            job->m_eFailure = FailureReason::None;
            SetJobProgressPos(*job, kProgressNumberTaken);
        }

        if (saved) {
            g_strResultLog += FormatResultLine(stamp, job->m_strNumber, kOutcomeSuccess);
            job->m_bSucceeded = true;
            // Lets the last notification find the last number as the previous one.
            job->m_strPrevNumber = job->m_strNumber;
            continue;
        }
        // The cancel flag counts only once a number has failed: a request that
        // meets it fails, and this is where that failure ends the job.
        if (g_bCancelRequested) {
            g_strResultLog += FormatResultLine(stamp, job->m_strNumber, kOutcomeCancelled);
            PostJobNotify(*job, WM_JOB_FINISHED);
            return 0;
        }
        g_strResultLog += FormatResultLine(stamp, job->m_strNumber, kOutcomeFailed);
        // As after a cancel, the job ends here and its message stays for the
        // end of the job to show; the numbers after this one get no line.
        if (StopsJob(*job)) {
            PostJobNotify(*job, WM_JOB_FINISHED);
            return 0;
        }
        ShowFailure(*job);
        job->m_strMessage.clear();
        job->m_eFailure = FailureReason::None;
    }

    job->m_strMessage = kMsgFinished;
    job->m_strNumber.clear();
    job->m_nIndex = count;
    PostJobNotify(*job, WM_JOB_PROGRESS);
    PostJobNotify(*job, WM_JOB_FINISHED);
    return 0;
}
