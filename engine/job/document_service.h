// The service a job fetches its documents from: the first service (the
// patent office's old one) or the EPO's Open Patent Services. Each front end
// makes one of them, once, from the user's choice; everything after that asks
// this interface and never which service it has. The worker keeps its own
// steps (the numbers in order, the result lines, the further tries, the
// cancel) and asks the service only for the session and for the document of
// each number; the front ends ask it how a typed number reads and where its
// document is saved.
#pragma once

#include "engine/job/core_message.h"

#include <string>
#include <string_view>

struct DownloadJob;

// Why a failure ends the job, not only the number.
enum class JobStop {
    No,
    ServiceRefuses, // the service lets no further request through (a used-up quota)
    KeyRefused,     // the service refused the user's key: as a session that failed
};

// A typed number as a service reads it.
struct ServiceNumber {
    std::string number;  // as the job takes it (the service's own form of the text)
    CoreMessage refusal; // not empty: the service cannot be asked for it, and why
};

// What the last SaveCurrentNumber asked the service for and saved.
struct AskedNumber {
    std::string asked; // the number as sent to the service; empty: none was sent
    std::string path;  // where the document was saved; empty: nowhere
    int pages = 0;     // the saved document's pages; 0: not known
};

class DocumentService {
public:
    virtual ~DocumentService() = default;

    // Any thread, before the job. The number of one line (after the job
    // input's rules) as this service takes it, and whether it can be asked
    // for with the kind kindCode; decided without any request.
    [[nodiscard]] virtual ServiceNumber ReadNumber(std::string_view typed,
                                                   std::string_view kindCode) const = 0;
    // Whether the service has documents of the kind kindCode.
    [[nodiscard]] virtual bool OffersKind(std::string_view kindCode) const = 0;
    // Where the document of the job's current number is saved; empty when
    // the name waits for the document found (a number typed with its country
    // but no kind takes the kind of the document).
    [[nodiscard]] virtual std::string FilePath(const DownloadJob& job) const = 0;
    // Whether the document of the job's current number already lies whole
    // in the save folder.
    [[nodiscard]] virtual bool IsSaved(const DownloadJob& job) const = 0;

    // On the worker thread, once before the first number: true when numbers
    // may follow; false with the reason in the job's message.
    virtual bool OpenSession() = 0;
    // On the worker thread: saves the document of the job's current number;
    // false with the job's message and cause set.
    virtual bool SaveCurrentNumber() = 0;
    // After OpenSession or SaveCurrentNumber failed: whether, and why, the
    // failure ends the job, not only the number (a quota that lets no
    // further request through, a key refused in mid-run). Stays so until the
    // next call.
    virtual JobStop StopsJob() const = 0;
    // After SaveCurrentNumber, on the worker thread: what it asked for and
    // saved, for a report.
    [[nodiscard]] virtual AskedNumber LastNumber() const = 0;
    // The service's name in a report: "ipdl" or "ops".
    [[nodiscard]] virtual const char* ReportName() const = 0;
};
