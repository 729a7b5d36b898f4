#include "engine/runner/worker.h"

#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/job/job_pacing.h"
#include "engine/job/job_threads.h"
#include "engine/job/number_report.h"
#include "engine/job/progress_positions.h"
#include "engine/job/result_log.h"
#include "engine/runner/number_records.h"
#include "engine/runner/result_log_file.h"

#include <ctime>
#include <string>

namespace {

// Whether the job's pacing wants another try of the failed number; never
// after a cancel request, which ends the job.
bool TryAgain(DownloadJob& job, int tries) {
    return job.m_pPacing != nullptr && !g_bCancelRequested && job.m_pPacing->TryAgain(job, tries);
}

// One try of the current number.
bool TryNumber(DownloadJob& job) {
    job.m_bSucceeded = false;
    return job.m_pDocumentService->SaveCurrentNumber();
}

// The failure just met ends the job, whatever the numbers after it.
bool StopsJob(const DownloadJob& job) {
    return job.m_pDocumentService->StopsJob() != JobStop::No;
}

void ShowFailure(const DownloadJob& job) {
    if (job.m_hWndNotify != nullptr) {
        job.m_hWndNotify->ShowJobMessage(job.m_strMessage);
    }
}

} // namespace

unsigned DownloadThreadProc(DownloadJob* job) {
    const JobWorkerScope worker;
    if (!job->m_pDocumentService->OpenSession()) {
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
        const std::time_t started = std::time(nullptr);
        const std::string stamp = FormatResultTime(started);
        PostJobNotify(*job, WM_JOB_PROGRESS);

        bool saved = false;
        int tries = 1;
        for (;; ++tries) {
            SetJobStatus(*job, NumberStatusText(job->m_strNumber));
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
            AddResultLine(*job, FormatResultLine(stamp, job->m_strNumber, kOutcomeSuccess));
            ReportFinishedNumber(*job, NumberOutcome::Success, tries, started);
            job->m_bSucceeded = true;
            // Lets the last notification find the last number as the previous one.
            job->m_strPrevNumber = job->m_strNumber;
            continue;
        }
        // The cancel flag counts only once a number has failed: a request that
        // meets it fails, and this is where that failure ends the job.
        if (g_bCancelRequested) {
            AddResultLine(*job, FormatResultLine(stamp, job->m_strNumber, kOutcomeCancelled));
            ReportFinishedNumber(*job, NumberOutcome::Cancelled, tries, started);
            PostJobNotify(*job, WM_JOB_FINISHED);
            return 0;
        }
        AddResultLine(*job, FormatResultLine(stamp, job->m_strNumber, kOutcomeFailed));
        ReportFinishedNumber(*job, NumberOutcome::Failed, tries, started);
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

    job->m_strMessage = MessageId::Finished;
    job->m_strNumber.clear();
    job->m_nIndex = count;
    PostJobNotify(*job, WM_JOB_PROGRESS);
    PostJobNotify(*job, WM_JOB_FINISHED);
    return 0;
}
