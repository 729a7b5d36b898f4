/*
 * Follows a document from its result page to its viewer page and on to the PDF, one fetch after
 * another, each address taken from the page before. DownloadDocument reads the result page and
 * passes the viewer's address to FetchDocumentPdf, which makes the last two fetches. Both work on
 * g_pJob, where they leave the progress and the cause of a failure.
 */
#include "client/download.h"

#include "client/fetch.h"
#include "client/result_page.h"
#include "engine/job/job.h"
#include "engine/job/job_threads.h"
#include "engine/job/progress_positions.h"

std::string PdfFilePath(const DownloadJob& job) {
    std::string name = job.m_strKindCode + "_" + job.m_strNumber + ".pdf";
    // Runs before the folder is put in front, so the folder's own slashes stay. Kind "A" with
    // number "2001/123" gives A_2001_123.pdf.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return job.m_strSaveFolder + "/" + name;
}

bool DownloadDocument(const std::string& resultUrl) {
    ExpectJobWorker();
    DownloadJob& job = *g_pJob;
    std::string page;
    if (!FetchUrl("GET", resultUrl, "", page, "", false)) {
        return false;
    }
    SetJobProgressPos(job, kProgressResultPage);

    const ResultPage values = ReadResultPage(page);
    // Asked before the values are judged, so that a cancelled job is not reported as an unreadable
    // page.
    if (g_bCancelRequested) {
        return FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
    }
    if (values.mid.missing || values.dk.missing || values.dl.missing) {
        DropLastConnection();
        return FailJob(job, FailureReason::Unreadable,
                       {MessageId::NumberDownloadFailed, {job.m_strNumber}});
    }
    // The page was the right one and just names no PDF, so unlike above its connection is kept.
    if (values.pi.missing || values.pi.text.empty()) {
        return FailJob(job, FailureReason::NoPdf, {MessageId::NoPdfFor, {job.m_strNumber}});
    }

    SetJobProgressRange(job, 0, 100);
    SetJobProgressPos(job, kProgressDocumentStart);
    SetJobStatus(job, {MessageId::DocumentStatus,
                       {job.m_strNumber, std::to_string(PageNumberOf(values.pi.text))}});

    if (FetchDocumentPdf(ViewerAddress(values))) {
        SetJobProgressPos(job, kProgressSaved);
        return true;
    }
    // Whatever the fetches wrote, the user hears about the number.
    if (g_bCancelRequested) {
        return FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
    }
    // The request's own cause stays, for a front end that tries again.
    job.m_strMessage = {MessageId::NumberDownloadFailed, {job.m_strNumber}};
    return false;
}

bool FetchDocumentPdf(const std::string& viewerUrl) {
    ExpectJobWorker();
    DownloadJob& job = *g_pJob;
    std::string page;
    if (!FetchUrl("GET", viewerUrl, "", page, "", false)) {
        return false;
    }
    SetJobProgressPos(job, kProgressViewerPage);
    const std::optional<std::string> pdfUrl = ContentAddress(page);
    if (!pdfUrl) {
        DropLastConnection();
        // Only the cause is set here; DownloadDocument writes the message once this returns false.
        job.m_eFailure = FailureReason::Unreadable;
        return false;
    }
    SetJobProgressPos(job, kProgressContentLink);
    // In file mode the body goes to the file, but FetchUrl still wants a text to clear.
    std::string unused;
    return FetchUrl("GET", *pdfUrl, "", unused, PdfFilePath(job), true);
}
