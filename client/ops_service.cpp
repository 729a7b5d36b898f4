#include "client/ops_service.h"

#include "client/fetch_limits.h"
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
#include "client/ops_outline.h"
#include "client/ops_pages.h"
#include "data/kinds.h"
#include "engine/job/job.h"
#include "engine/job/job_threads.h"
#include "engine/job/progress_positions.h"
#include "files/part_file.h"
#include "files/pdf_join.h"
#include "settings.h"

#include <ctime>

namespace {

// A status of an answer that says the server is busy or failing.
bool ServerTrouble(long status) {
    // 408 and 429 are client errors by number, but they speak of timing and load rather than of
    // the document, so they are grouped with the 5xx statuses.
    return status >= 500 || status == 408 || status == 429;
}

// What the user reads after the number of a call that got no answer, by its
// cause, in the first service's words.
MessageId NoAnswerMessage(FailureReason reason) {
    switch (reason) {
    case FailureReason::NoConnection:
    case FailureReason::TooSlow:
        return MessageId::NumberConnectFailed;
    case FailureReason::ProxyLogin:
        return MessageId::NumberProxyLogin;
    case FailureReason::ServerStatus:
        return MessageId::NumberServerError;
    default:
        return MessageId::NumberDownloadFailed;
    }
}

// A refused token ends the job as it does at the start: no further request
// would get one.
JobStop StopFor(FailureReason tokenFailure) {
    switch (tokenFailure) {
    case FailureReason::QuotaUsedUp:
        return JobStop::ServiceRefuses;
    case FailureReason::KeyRefused:
        return JobStop::KeyRefused;
    default:
        return JobStop::No;
    }
}

// Nothing but blanks.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Why the number failed, and whether cancelled: a cancel wins over every
// other cause, as it does for the first service.
bool FailWith(DownloadJob& job, FailureReason reason, CoreMessage message) {
    if (g_bCancelRequested || reason == FailureReason::Cancelled) {
        return FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
    }
    job.m_nRetryAfter = std::chrono::seconds(0);
    return FailJob(job, reason, std::move(message));
}

// What the joined document says of itself: the document as OPS names it,
// the kind the job asked for (a number typed with its own kind asked for
// none of the list's), this program, the time of its saving, and the
// sections the inquiry names. The same in every language.
PdfDocumentInfo DocumentInfo(const OpsNumber& number, const OpsFullDocument& document,
                             const std::string& kindCode) {
    PdfDocumentInfo info;
    info.title = number.country + number.number + document.kind;
    if (number.seedNotation) {
        info.subject = std::string(KindNameOfCode(kindCode));
    }
    info.creator = std::string(ProductTitle) + " " + ProductVersion;
    info.created = std::time(nullptr);
    info.outline = OpsOutline(document.sections);
    return info;
}

} // namespace

ServiceNumber OpsDocumentService::ReadNumber(std::string_view typed,
                                             std::string_view kindCode) const {
    ServiceNumber read{TrimOpsNumber(typed), {}};
    read.refusal = ReadOpsNumber(read.number, kindCode).refusal;
    return read;
}

bool OpsDocumentService::OffersKind(std::string_view kindCode) const {
    return OpsKindFor(kindCode).has_value();
}

std::string OpsDocumentService::FilePath(const DownloadJob& job) const {
    const OpsNumberResult number = ReadOpsNumber(job.m_strNumber, job.m_strKindCode);
    if (!number.number || (!number.number->seedNotation && number.number->kind.empty())) {
        return {};
    }
    return OpsPdfFilePath(job, *number.number, {});
}

bool OpsDocumentService::IsSaved(const DownloadJob& job) const {
    const OpsNumberResult number = ReadOpsNumber(job.m_strNumber, job.m_strKindCode);
    return number.number && IsOpsDocumentSaved(job, *number.number);
}

bool OpsDocumentService::OpenSession() {
    ExpectJobWorker();
    m_stop = JobStop::No;
    if (const std::optional<OpsTokenFailure> failure = m_session.EnsureToken()) {
        m_stop = StopFor(failure->reason);
        return FailJob(*g_pJob, failure->reason, failure->message);
    }
    return true;
}

bool OpsDocumentService::FailNumber(const OpsCall& call, bool inquiry) {
    DownloadJob& job = *g_pJob;
    const std::string& number = job.m_strNumber;
    if (call.tokenFailure) {
        m_stop = g_bCancelRequested ? JobStop::No : StopFor(call.tokenFailure->reason);
        return FailWith(job, call.tokenFailure->reason,
                        {MessageId::NumberTokenFailure, {number, call.tokenFailure->message}});
    }
    if (call.answer.failure == FailureReason::Untrusted) {
        const std::string reason = OpsUntrustedReason(call.answer.curlError);
        return FailWith(job, FailureReason::Untrusted,
                        reason.empty() ? CoreMessage(MessageId::NumberUntrustedBare, {number})
                                       : CoreMessage(MessageId::NumberUntrusted, {number, reason}));
    }
    if (!call.answer.Received()) {
        return FailWith(job, call.answer.failure, {NoAnswerMessage(call.answer.failure), {number}});
    }
    // A gateway's 404 without a word about it: the inquiry's "no such
    // document" all the same.
    if (inquiry && call.answer.status == 404 && Blank(call.answer.body)) {
        return FailWith(job, FailureReason::NotFound, {MessageId::NumberNoSuchPatent, {number}});
    }
    switch (call.kind) {
    case OpsAnswerKind::QuotaExceeded:
        m_stop = g_bCancelRequested ? JobStop::No : JobStop::ServiceRefuses;
        return FailWith(
            job, FailureReason::QuotaUsedUp,
            OpsQuotaMessage(number,
                            ReadOpsQuota(call.answer.Header("X-Rejection-Reason").value_or(""))));
    case OpsAnswerKind::NotFound:
        return FailWith(
            job, FailureReason::NotFound,
            {inquiry ? MessageId::NumberNoSuchPatent : MessageId::NumberDownloadFailed, {number}});
    case OpsAnswerKind::ServerBusy:
        return FailWith(job, FailureReason::ServerStatus,
                        CoreMessage(MessageId::NumberServerError, {number}));
    // Still paused after as many pauses as one request may have.
    case OpsAnswerKind::Paused:
        return FailWith(job, FailureReason::PauseLimit,
                        CoreMessage(MessageId::NumberServerError, {number}));
    default:
        if (ServerTrouble(call.answer.status)) {
            return FailWith(job, FailureReason::ServerStatus,
                            CoreMessage(MessageId::NumberServerError, {number}));
        }
        return FailWith(job, FailureReason::PageCheck,
                        CoreMessage(MessageId::NumberDownloadFailed, {number}));
    }
}

bool OpsDocumentService::Save(const std::vector<std::string>& pagePaths, const std::string& path,
                              const PdfDocumentInfo& info, OpsSession::Clock::time_point deadline) {
    DownloadJob& job = *g_pJob;
    PartFile file;
    if (!file.Open(JobFilePlace(job, path))) {
        return FailWith(job, FailureReason::SaveFailed,
                        CoreMessage(MessageId::NumberSaveFailed, {job.m_strNumber}));
    }
    // The join runs on a thread of its own, where it asks this before each
    // piece: a long join is stopped as a long transfer is.
    const PdfJoinResult joined = JoinPdfPages(
        pagePaths,
        [&file](std::string_view piece) { return file.Write(piece.data(), piece.size()); },
        CurrentFetchLimits().maxPdfBytes,
        [deadline] { return g_bCancelRequested || OpsSession::Clock::now() >= deadline; }, info);
    switch (joined.outcome) {
    case PdfJoinResult::Outcome::Joined:
        break;
    // A cancel wins in FailWith; else the deadline passed, as a transfer's may.
    case PdfJoinResult::Outcome::Stopped:
        return FailWith(job, FailureReason::TooSlow,
                        CoreMessage(MessageId::NumberConnectFailed, {job.m_strNumber}));
    case PdfJoinResult::Outcome::BadPage:
        return FailWith(job, FailureReason::NotPdf,
                        CoreMessage(MessageId::NumberDownloadFailed, {job.m_strNumber}));
    case PdfJoinResult::Outcome::TooBig:
        return FailWith(job, FailureReason::TooBig,
                        CoreMessage(MessageId::NumberDownloadFailed, {job.m_strNumber}));
    case PdfJoinResult::Outcome::WriteFailed:
        return FailWith(job, FailureReason::SaveFailed,
                        CoreMessage(MessageId::NumberSaveFailed, {job.m_strNumber}));
    }
    // The first service's rule: nothing is saved once a cancel is seen.
    if (g_bCancelRequested || !file.Commit()) {
        return FailWith(job, FailureReason::SaveFailed,
                        CoreMessage(MessageId::NumberSaveFailed, {job.m_strNumber}));
    }
    return true;
}

bool OpsDocumentService::SaveCurrentNumber() {
    ExpectJobWorker();
    m_stop = JobStop::No;
    m_last = {};
    DownloadJob& job = *g_pJob;
    const OpsNumberResult number = ReadOpsNumber(job.m_strNumber, job.m_strKindCode);
    if (!number.number) {
        return FailWith(job, FailureReason::Unreadable, number.refusal);
    }
    const std::string reference = number.number->InquiryReference();
    m_last.asked = reference.substr(reference.find('/') + 1);
    // --max-time bounds the whole document, every page of it.
    const std::chrono::milliseconds limit = CurrentFetchLimits().documentTimeout;
    const OpsSession::Clock::time_point deadline =
        limit.count() > 0 ? OpsSession::Clock::now() + limit : OpsSession::Clock::time_point::max();

    OpsRequest request;
    request.service = kOpsRetrieval;
    request.resource =
        "published-data/publication/" + number.number->InquiryReference() + "/images";
    request.accept = "application/xml";
    request.status = NumberStatusText(job.m_strNumber);
    const OpsCall inquiry = m_session.Get(request, deadline);
    if (!inquiry.Succeeded()) {
        return FailNumber(inquiry, true);
    }
    const OpsInquiryChoice choice = ChooseFullDocument(inquiry.answer.body, *number.number);
    switch (choice.outcome) {
    case OpsInquiryChoice::Outcome::Found:
        break;
    case OpsInquiryChoice::Outcome::NoFullDocument:
        return FailWith(job, FailureReason::NoFullDocument,
                        CoreMessage(MessageId::NumberNoFullDocument, {job.m_strNumber}));
    case OpsInquiryChoice::Outcome::Unreadable:
        return FailWith(job, FailureReason::Unreadable,
                        CoreMessage(MessageId::NumberDownloadFailed, {job.m_strNumber}));
    }
    SetJobProgressRange(job, 0, 100);
    SetJobProgressPos(job, kProgressSearched);

    const std::string path = OpsPdfFilePath(job, *number.number, choice.document.kind);
    // The pages wait in files of their own, which go with pages.
    const OpsPages pages =
        FetchOpsPages(m_session, choice.document, JobScratchPlace(job, path), deadline);
    switch (pages.outcome) {
    case OpsPages::Outcome::Fetched:
        break;
    case OpsPages::Outcome::CallFailed:
        return FailNumber(pages.failed, false);
    case OpsPages::Outcome::NotPdf:
        return FailWith(job, FailureReason::NotPdf,
                        CoreMessage(MessageId::NumberDownloadFailed, {job.m_strNumber}));
    case OpsPages::Outcome::TooBig:
        return FailWith(job, FailureReason::TooBig,
                        CoreMessage(MessageId::NumberDownloadFailed, {job.m_strNumber}));
    case OpsPages::Outcome::SaveFailed:
        return FailWith(job, FailureReason::SaveFailed,
                        CoreMessage(MessageId::NumberSaveFailed, {job.m_strNumber}));
    }
    if (!Save(pages.Paths(), path, DocumentInfo(*number.number, choice.document, job.m_strKindCode),
              deadline)) {
        return false;
    }
    SetJobProgressPos(job, kProgressSaved);
    m_last.path = path;
    m_last.pages = choice.document.pages;
    // Saved as asked, but the file is only a cover page.
    if (choice.textElsewhere) {
        const int count = choice.textElsewhere->pages;
        ShowJobNote(job,
                    {count == 1 ? MessageId::TextElsewhereOnePage : MessageId::TextElsewhere,
                     {job.m_strNumber, choice.textElsewhere->document, std::to_string(count)}});
    }
    return true;
}
