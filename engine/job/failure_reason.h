// Why a number's request failed, kept beside the message the user reads, so
// that a front end decides on a further try by the cause and not by a text.
#pragma once

#include <chrono>

enum class FailureReason {
    None,
    Cancelled,      // the user asked to stop
    NoConnection,   // refused, cut short, nothing received, a redirect elsewhere
    ServerStatus,   // the server said it is busy or failing (5xx, 408, 429)
    ProxyLogin,     // the proxy wants a login (407)
    PageCheck,      // the service's error or notice page
    NotPdf,         // something other than a whole PDF in place of the document
    TooBig,         // a page or document over its bound
    TooSlow,        // a stall, a drip under the speed floor, a deadline passed
    NotFound,       // the service names no document for the number
    NoPdf,          // the first service has the document but no PDF of it
    NoFullDocument, // the EPO holds no whole document of the number
    PauseLimit,     // still refused after as many pauses as a request may have
    Unreadable,     // a page lacks a value that the next request needs
    SaveFailed,     // the save folder could not take the file
    KeyRefused,     // the service refused the user's key or secret
    QuotaUsedUp,    // the service's fair-use quota lets no further request through
    Untrusted,      // the server's certificate could not be verified
};

// Whether another try of the same number may get past this cause: the
// network, a busy server and pages that came wrong may mend themselves; a
// missing document, a proxy that wants a login, a refused key, a used-up
// quota, a certificate that cannot be verified, a bound, a local failure and
// a cancel do not.
[[nodiscard]] constexpr bool MayMendOnAnotherTry(FailureReason reason) {
    switch (reason) {
    case FailureReason::NoConnection:
    case FailureReason::ServerStatus:
    case FailureReason::PageCheck:
    case FailureReason::NotPdf:
    case FailureReason::TooSlow:
    case FailureReason::PauseLimit:
        return true;
    case FailureReason::None:
    case FailureReason::Cancelled:
    case FailureReason::ProxyLogin:
    case FailureReason::TooBig:
    case FailureReason::NotFound:
    case FailureReason::NoPdf:
    case FailureReason::NoFullDocument:
    case FailureReason::Unreadable:
    case FailureReason::SaveFailed:
    case FailureReason::KeyRefused:
    case FailureReason::QuotaUsedUp:
    case FailureReason::Untrusted:
        return false;
    }
    return false;
}

// The word a report gives for a failure's cause, the same in every release:
// "not-found", "no-full-document", "no-pdf", "network", "server",
// "proxy-login", "quota", "pause-limit", "too-large", "save-failed",
// "cancelled", "key-refused"; nullptr for None.
[[nodiscard]] constexpr const char* FailureWord(FailureReason reason) {
    switch (reason) {
    case FailureReason::None:
        return nullptr;
    case FailureReason::Cancelled:
        return "cancelled";
    case FailureReason::NoConnection:
    case FailureReason::TooSlow:
    case FailureReason::Untrusted:
        return "network";
    // What came in place of a page or a document is the service's doing.
    case FailureReason::ServerStatus:
    case FailureReason::PageCheck:
    case FailureReason::NotPdf:
    case FailureReason::Unreadable:
        return "server";
    case FailureReason::ProxyLogin:
        return "proxy-login";
    case FailureReason::TooBig:
        return "too-large";
    case FailureReason::NotFound:
        return "not-found";
    case FailureReason::NoPdf:
        return "no-pdf";
    case FailureReason::NoFullDocument:
        return "no-full-document";
    case FailureReason::PauseLimit:
        return "pause-limit";
    case FailureReason::SaveFailed:
        return "save-failed";
    case FailureReason::KeyRefused:
        return "key-refused";
    case FailureReason::QuotaUsedUp:
        return "quota";
    }
    return nullptr;
}

// The longest wait a server's Retry-After may ask of a further try.
inline constexpr std::chrono::seconds kMaxRetryAfter = std::chrono::minutes(5);
