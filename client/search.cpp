#include "client/search.h"

#include "client/fetch.h"
#include "client/service_pages.h"
#include "client/url.h"
#include "engine/job/job.h"
#include "engine/job/job_threads.h"
#include "settings.h"

std::string SearchDocument() {
    ExpectJobWorker();
    DownloadJob& job = *g_pJob;
    const std::string url =
        std::string("http://") + DocumentHost +
        "/Tokujitu/tjsogodbk.ipdl?N1001=" + EncodeQueryValue(job.m_strKindCode) +
        "&N2001=" + EncodeQueryValue(job.m_strNumber) + "&N0000=401&N0002=0&N0507=1";
    std::string page;
    if (!FetchUrl("GET", url, "", page, "", false)) {
        return {};
    }
    const PageValue path = FindPageValue(page, "\"(/NSAPITMP/.*?)\"");
    // A page that names no result is reported as such even when the user has
    // just cancelled.
    if (!path.found) {
        // A server that answers out of turn would have the next number meet
        // this answer too.
        DropLastConnection();
        FailJob(job, FailureReason::NotFound, {MessageId::NumberNoSuchPatent, {job.m_strNumber}});
        return {};
    }
    if (g_bCancelRequested) {
        FailJob(job, FailureReason::Cancelled, MessageId::Cancelled);
        return {};
    }
    return std::string("http://") + DocumentHost + EncodePagePath(path.value);
}
