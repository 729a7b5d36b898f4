/*
 * Takes the number held by g_pJob through the first service: a search yields the result's URL, and
 * the download runs only when that URL is not empty. The outcome stays in m_last, which LastNumber
 * hands back.
 */
#include "client/ipdl_service.h"

#include "client/download.h"
#include "client/search.h"
#include "client/service_session.h"
#include "data/kinds.h"
#include "engine/job/job.h"
#include "engine/job/progress_positions.h"
#include "files/whole_pdf.h"

#include <algorithm>

ServiceNumber IpdlDocumentService::ReadNumber(std::string_view typed,
                                              std::string_view /*kindCode*/) const {
    return {std::string(typed), {}};
}

bool IpdlDocumentService::OffersKind(std::string_view kindCode) const {
    return std::find(g_strKindCodes.begin(), g_strKindCodes.end(), kindCode) !=
           g_strKindCodes.end();
}

std::string IpdlDocumentService::FilePath(const DownloadJob& job) const {
    return PdfFilePath(job);
}

bool IpdlDocumentService::IsSaved(const DownloadJob& job) const {
    return IsWholePdfFile(PdfFilePath(job));
}

bool IpdlDocumentService::OpenSession() {
    return OpenServiceSession();
}

bool IpdlDocumentService::SaveCurrentNumber() {
    // Replacing the whole record before the search drops the path of the previous number, so a
    // failed search or download cannot report an earlier file.
    m_last = {g_pJob->m_strNumber, {}, 0};
    const std::string resultUrl = SearchDocument();
    SetJobProgressPos(*g_pJob, kProgressSearched);
    if (resultUrl.empty() || !DownloadDocument(resultUrl)) {
        return false;
    }
    m_last.path = PdfFilePath(*g_pJob);
    return true;
}
