#include "client/ops_errors.h"

#include "client/ops_xml.h"

#include <algorithm>
#include <array>

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        // Blank text has to leave here: substr with npos as its start would throw.
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct KnownQuota {
    std::string_view reason;
    MessageId description;
    std::chrono::seconds window;
    MessageId when;
};

// The EPO's fair-use page: about 450 MB an hour per user on a rolling
// window, 4 GB a week for a registered user.
constexpr std::array<KnownQuota, 3> kQuotas{{
    {"IndividualQuotaPerHour", MessageId::HourlyQuota, std::chrono::hours(1),
     MessageId::AgainInAnHour},
    {"RegisteredQuotaPerWeek", MessageId::WeeklyQuota, std::chrono::hours(24 * 7),
     MessageId::AgainInAWeek},
    {"AnonymousQuotaPerDay", MessageId::DailyQuota, std::chrono::hours(24),
     MessageId::AgainTomorrow},
}};

// A black service (ThrottlingControlQuota) and a quota counted by the
// minute: both recover within minutes.
bool IsPauseReason(std::string_view reason) {
    constexpr std::string_view kPerMinute = "PerMinute";
    return reason == "ThrottlingControlQuota" ||
           (reason.size() > kPerMinute.size() &&
            reason.substr(reason.size() - kPerMinute.size()) == kPerMinute);
}

bool IsKnownQuota(std::string_view reason) {
    return std::any_of(kQuotas.begin(), kQuotas.end(),
                       [reason](const KnownQuota& known) { return known.reason == reason; });
}

} // namespace

std::optional<OpsError> ReadOpsError(std::string_view body) {
    pugi::xml_document document;
    if (!ParseXml(body, document)) {
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    // The namespace is part of the test, so a fault without the OPS namespace, or an error element
    // inside one, is not taken for either form.
    if (!IsElement(root, kOpsNamespace, "fault") && !IsElement(root, "", "error")) {
        return std::nullopt;
    }
    OpsError error;
    error.code = std::string(Trimmed(ChildNamed(root, "code").text().get()));
    error.message = std::string(Trimmed(ChildNamed(root, "message").text().get()));
    // One of the two is enough; a root of the right name with neither counts as no error at all.
    if (error.code.empty() && error.message.empty()) {
        return std::nullopt;
    }
    return error;
}

OpsAnswerKind ClassifyOpsAnswer(long status, std::string_view body,
                                std::string_view rejectionReason, bool suspended) {
    if (status >= 200 && status < 300) {
        return OpsAnswerKind::Success;
    }
    const std::optional<OpsError> error = ReadOpsError(body);
    const std::string_view reason = Trimmed(rejectionReason);
    if (status == 403 && !reason.empty()) {
        if (IsPauseReason(reason)) {
            return OpsAnswerKind::Paused;
        }
        if (IsKnownQuota(reason)) {
            return OpsAnswerKind::QuotaExceeded;
        }
        // A reason nobody knows stops nothing: the number fails, and a
        // further try may find it gone.
        return suspended ? OpsAnswerKind::Paused : OpsAnswerKind::Failed;
    }
    if (error && error->code == "CLIENT.RobotDetected") {
        return OpsAnswerKind::Paused;
    }
    if ((status == 400 || status == 401) && error && error->message == "invalid_access_token") {
        return OpsAnswerKind::InvalidToken;
    }
    if (status == 401) {
        return OpsAnswerKind::CredentialsRefused;
    }
    if (status == 404 && error &&
        (error->code == "SERVER.EntityNotFound" || error->code == "CLIENT.InvalidReference")) {
        return OpsAnswerKind::NotFound;
    }
    // Busy or failing while the service is black: the suspension is why.
    if (suspended) {
        return OpsAnswerKind::Paused;
    }
    if (status == 503 || (error && error->code == "SERVER.LimitedServerResources")) {
        return OpsAnswerKind::ServerBusy;
    }
    return OpsAnswerKind::Failed;
}

OpsQuota ReadOpsQuota(std::string_view rejectionReason) {
    const std::string_view reason = Trimmed(rejectionReason);
    for (const KnownQuota& known : kQuotas) {
        if (reason == known.reason) {
            return {std::string(reason), known.description, known.window};
        }
    }
    return {std::string(reason), MessageId::AnyQuota, std::chrono::seconds(0)};
}

CoreMessage OpsQuotaMessage(const std::string& number, const OpsQuota& quota) {
    MessageId when = MessageId::AgainLater;
    for (const KnownQuota& known : kQuotas) {
        if (quota.reason == known.reason) {
            when = known.when;
        }
    }
    // The reason comes from the server: only its plain characters are shown.
    std::string named;
    for (const char c : quota.reason.substr(0, 64)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            named += c;
        }
    }
    const CoreMessage name = quota.description;
    return {MessageId::NumberQuota,
            {number, named.empty() ? name : CoreMessage(MessageId::WithName, {name, named}), when}};
}

std::string OpsUntrustedReason(std::string_view curlError) {
    // libcurl's words may quote what the server sent (a certificate's
    // names): only plain characters, and not without end.
    std::string reason;
    for (const char c : curlError.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F) {
            reason += c;
        }
    }
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}
