// The first service (the patent office's IPDL) as the service of a job: its
// entry request, then for each number its search and its download, exactly
// as they are (OpenServiceSession, SearchDocument, DownloadDocument). A
// number goes to it as typed, of any kind.
#pragma once

#include "engine/job/document_service.h"

class IpdlDocumentService final : public DocumentService {
public:
    [[nodiscard]] ServiceNumber ReadNumber(std::string_view typed,
                                           std::string_view kindCode) const override;
    [[nodiscard]] bool OffersKind(std::string_view kindCode) const override;
    [[nodiscard]] std::string FilePath(const DownloadJob& job) const override;
    [[nodiscard]] bool IsSaved(const DownloadJob& job) const override;

    bool OpenSession() override;
    bool SaveCurrentNumber() override;
    // Nothing the first service answers ends a job but a cancel.
    JobStop StopsJob() const override { return JobStop::No; }
    // The number goes out as the job holds it.
    [[nodiscard]] AskedNumber LastNumber() const override { return m_last; }
    [[nodiscard]] const char* ReportName() const override { return "ipdl"; }

private:
    AskedNumber m_last;
};
