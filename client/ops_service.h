// The EPO's Open Patent Services as the service of a job: the session is the
// access token, and each number is the image inquiry, the whole document's
// pages one by one, joined into one PDF and saved as the first service's
// documents are (the atomic save, the bound on a document). A used-up
// fair-use quota ends the job: every further request would be refused too.
#pragma once

#include "client/ops_session.h"
#include "engine/job/document_service.h"

inline constexpr char kMsgNoFullDocument[] =
    " Failed to download, the EPO holds no full document for it.";

class OpsDocumentService final : public DocumentService {
public:
    // Kept for the process, so that its token and its pacing serve every
    // job of a run.
    explicit OpsDocumentService(OpsSettings settings) : m_session(std::move(settings)) {}

    bool OpenSession() override;
    bool SaveCurrentNumber() override;
    bool StopsJob() const override { return m_stopsJob; }

private:
    // The number fails by the call that failed it; inquiry: the call was the
    // image inquiry, where "not found" means that OPS has no such document.
    bool FailNumber(const OpsCall& call, bool inquiry);
    // Joins the pages and saves them under path.
    bool Save(const std::vector<std::string>& pages, const std::string& path);

    OpsSession m_session;
    bool m_stopsJob = false;
};
