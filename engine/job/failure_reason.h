// Why a number's request failed, kept beside the message the user reads, so
// that a front end decides on a further try by the cause and not by a text.
#pragma once

#include <chrono>

enum class FailureReason {
    None,
    Cancelled,    // the user asked to stop
    NoConnection, // refused, cut short, nothing received, a redirect elsewhere
    ServerStatus, // the server said it is busy or failing (5xx, 408, 429)
    ProxyLogin,   // the proxy wants a login (407)
    PageCheck,    // the service's error or notice page
    NotPdf,       // something other than a whole PDF in place of the document
    TooBig,       // a page or document over its bound
    TooSlow,      // a stall, a drip under the speed floor, a deadline passed
    NotFound,     // the service names no document, or no PDF, for the number
    Unreadable,   // a page lacks a value that the next request needs
    SaveFailed,   // the save folder could not take the file
    KeyRefused,   // the service refused the user's key or secret
    QuotaUsedUp,  // the service's fair-use quota lets no further request through
    Untrusted,    // the server's certificate could not be verified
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
        return true;
    case FailureReason::None:
    case FailureReason::Cancelled:
    case FailureReason::ProxyLogin:
    case FailureReason::TooBig:
    case FailureReason::NotFound:
    case FailureReason::Unreadable:
    case FailureReason::SaveFailed:
    case FailureReason::KeyRefused:
    case FailureReason::QuotaUsedUp:
    case FailureReason::Untrusted:
        return false;
    }
    return false;
}

// The longest wait a server's Retry-After may ask of a further try.
inline constexpr std::chrono::seconds kMaxRetryAfter = std::chrono::minutes(5);
