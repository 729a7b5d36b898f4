// The EPO's Open Patent Services as the service of a job: the session is the
// access token, and each number is the image inquiry, the whole document's
// pages one by one, joined into one PDF and saved as the first service's
// documents are (the atomic save, the bound on a document). A used-up
// fair-use quota, and a key refused at a token's renewal, end the job: every
// further request would be refused too.
#pragma once

#include "client/ops_session.h"
#include "engine/job/document_service.h"
#include "files/pdf_join.h"

class OpsDocumentService final : public DocumentService {
public:
    // Kept for the process, so that its token and its pacing serve every
    // job of a run.
    explicit OpsDocumentService(OpsSettings settings) : m_session(std::move(settings)) {}

    // A number loses the white space around it (TrimOpsNumber); it must be
    // in a notation OPS can be asked for (ReadOpsNumber), and a number in the
    // first service's notation of a kind with an OPS counterpart.
    [[nodiscard]] ServiceNumber ReadNumber(std::string_view typed,
                                           std::string_view kindCode) const override;
    // The kinds with an OPS counterpart (OpsKindFor).
    [[nodiscard]] bool OffersKind(std::string_view kindCode) const override;
    [[nodiscard]] std::string FilePath(const DownloadJob& job) const override;
    [[nodiscard]] bool IsSaved(const DownloadJob& job) const override;

    bool OpenSession() override;
    bool SaveCurrentNumber() override;
    JobStop StopsJob() const override { return m_stop; }
    // The inquiry's reference without its form ("JP2000123456",
    // "EP1000000.A1"), and the joined document's pages.
    [[nodiscard]] AskedNumber LastNumber() const override { return m_last; }
    [[nodiscard]] const char* ReportName() const override { return "ops"; }

private:
    // The number fails by the call that failed it; inquiry: the call was the
    // image inquiry, where "not found" means that OPS has no such document.
    bool FailNumber(const OpsCall& call, bool inquiry);
    // Joins the pages, read from the files at pagePaths, into a document
    // that says what info says, and saves it under path; a cancel or the
    // deadline stops the join.
    bool Save(const std::vector<std::string>& pagePaths, const std::string& path,
              const PdfDocumentInfo& info, OpsSession::Clock::time_point deadline);

    OpsSession m_session;
    JobStop m_stop = JobStop::No;
    AskedNumber m_last;
};
