#include "client/download.h"

#include "client/fetch.h"
#include "client/service.h"
#include "engine/job.h"
#include "settings.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A value counts as missing when its pattern does not occur, or when its group
// begins at the very end of the page.
struct ReadValue {
    bool missing = true;
    std::string text;
};

ReadValue ReadQuoted(const std::string& page, const char* pattern) {
    const PageValue found = FindPageValue(page, pattern);
    if (!found.found || found.position >= page.size()) {
        return {};
    }
    return {false, found.value};
}

// DK's group is always empty: the value is the one character where it begins.
ReadValue ReadDk(const std::string& page) {
    const PageValue found = FindPageValue(page, "var DK=(.*?)");
    if (!found.found || found.position >= page.size()) {
        return {};
    }
    return {false, std::string(1, page[found.position])};
}

// The first four characters read as a decimal number, as atoi reads them.
int PageNumber(const std::string& pi) {
    return static_cast<int>(std::strtol(pi.substr(0, 4).c_str(), nullptr, 10));
}

bool Fail(DownloadJob& job, std::string message) {
    job.m_strMessage = std::move(message);
    return false;
}

} // namespace

std::string PdfFilePath(const DownloadJob& job) {
    std::string name = job.m_strKindCode + "_" + job.m_strNumber + ".pdf";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return job.m_strSaveFolder + "/" + name;
}

bool DownloadDocument(const std::string& resultUrl) {
    DownloadJob& job = *g_pJob;
    std::string page;
    if (!FetchUrl("GET", resultUrl, "", page, "", false)) {
        return false;
    }
    SetJobProgressPos(job, 100);

    std::string viewer = std::string("http://") + DocumentHost +
                         "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1&"
                         "N0000=501";
    const ReadValue mid = ReadQuoted(page, "var MID=\"(.*?)\"");
    viewer += "&N0001=" + mid.text;
    const ReadValue dk = ReadDk(page);
    viewer += "&N0002=" + dk.text;
    const ReadValue dl = ReadQuoted(page, "DL\\[0\\]=\"(.*?)\"");
    viewer += "&N0500=" + dl.text;

    if (g_bCancelRequested) {
        return Fail(job, kMsgCancelled);
    }
    if (mid.missing || dk.missing || dl.missing) {
        return Fail(job, job.m_strNumber + " Failed to download, please try again.");
    }

    const ReadValue pi = ReadQuoted(page, "PI\\[0\\]=\"(.*?)\"");
    if (g_bCancelRequested) {
        return Fail(job, kMsgCancelled);
    }
    if (pi.missing || pi.text.empty()) {
        return Fail(job, "No PDF for " + job.m_strNumber);
    }
    viewer += "&N0501=" + pi.text;

    const int pageNumber = PageNumber(pi.text);
    SetJobProgressRange(job, 0, 100);
    SetJobProgressPos(job, 0);
    SetJobStatus(job, "Downloading " + job.m_strNumber + " No. " + std::to_string(pageNumber) +
                          "......");
    char fourDigits[16];
    std::snprintf(fourDigits, sizeof fourDigits, "%04d", pageNumber);
    viewer += std::string("&N0502=") + fourDigits;

    if (FetchDocumentPdf(viewer)) {
        SetJobProgressPos(job, 100);
        return true;
    }
    // Whatever the fetches wrote, the user hears about the number.
    if (g_bCancelRequested) {
        return Fail(job, kMsgCancelled);
    }
    return Fail(job, job.m_strNumber + " Failed to download, please try again.");
}

bool FetchDocumentPdf(const std::string& viewerUrl) {
    DownloadJob& job = *g_pJob;
    std::string page;
    if (!FetchUrl("GET", viewerUrl, "", page, "", false)) {
        return false;
    }
    SetJobProgressPos(job, 50);
    const PageValue link = FindPageValue(page, "\"(tjcontentdb.ipdl\\?.*?)\"");
    if (!link.found) {
        return false;
    }
    const std::string pdfUrl = std::string("http://") + DocumentHost + "/" + link.value;
    SetJobProgressPos(job, 75);
    const std::string filePath = PdfFilePath(job);
    std::string unused;
    return FetchUrl("GET", pdfUrl, "", unused, filePath, true);
}
