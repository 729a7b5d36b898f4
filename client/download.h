// From a document's result page to its PDF file in the save folder.
#pragma once

#include <string>

struct DownloadJob;

// Reads the result page at resultUrl and saves the document's PDF; false with
// the reason in the job's message.
[[nodiscard]] bool DownloadDocument(const std::string& resultUrl);

// Reads the content link out of the viewer page and saves the PDF it names.
[[nodiscard]] bool FetchDocumentPdf(const std::string& viewerUrl);

// save folder + "/" + kind code + "_" + number + ".pdf"; a '/' in the number
// becomes '_' so that the file stays inside the save folder.
std::string PdfFilePath(const DownloadJob& job);
