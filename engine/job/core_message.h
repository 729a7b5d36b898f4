// The core's messages for the user (refusals, the job's messages, status
// lines, notes) as what they say, not only as their words: an identity and
// the values it names (a number, a path, libcurl's reason, or a message of
// its own), beside the English text made from them, which dl.log, the
// terminal and an English window take as it is. A front end that speaks
// another language renders the identity in its own words; a message without
// an identity (a value, the server's own words) is shown as it is.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

enum class MessageId {
    None, // no identity: a value, shown as it is

    // The Download command's refusals.
    TooManyNumbers,
    NoNumbers,
    NoFolder,
    NoSuchFolder,
    NotAscii,
    NotWritable,
    ProxyIncomplete,

    // The job's messages; those after a number begin with a blank when
    // they stand alone.
    Cancelled,
    SaveFailed,
    ConnectFailed,
    ServerError,
    ProxyLogin,
    Finished,
    ResultLogFailed,
    NumberDownloadFailed,
    NumberNoSuchPatent,
    NumberSaveFailed,
    NumberConnectFailed,
    NumberServerError,
    NumberProxyLogin,
    NoPdfFor,

    // Status lines.
    JobStarted,
    NumberStatus,
    DocumentStatus,

    // The EPO's Open Patent Services: the job.
    NumberNoFullDocument,
    NumberUntrusted,
    NumberUntrustedBare,
    NumberQuota,
    NumberTokenFailure,
    WithName,
    HourlyQuota,
    WeeklyQuota,
    DailyQuota,
    AnyQuota,
    AgainInAnHour,
    AgainInAWeek,
    AgainTomorrow,
    AgainLater,
    NoTokenUntrusted,
    NoTokenUntrustedBare,
    NoTokenNoAnswer,
    NoTokenInAnswer,
    NoTokenKeyRefusedSaying,
    NoTokenKeyRefused,
    NoTokenQuota,
    NoTokenStatus,
    PageStatus,
    PauseStatus,
    TextElsewhere,
    TextElsewhereOnePage,

    // The EPO's Open Patent Services: numbers, kinds, the key, the settings.
    NotOpsNumber,
    KindNoCounterpart,
    KindName, // its value is the English name of a kind of the kind table
    OriginVariables,
    OriginFile,
    OriginKeyring,
    OriginTyped,
    NoKey,
    KeyVariableMissing,
    KeyVariableControl,
    CredentialsFileLink,
    CredentialsFileUnopened,
    CredentialsFileNotRegular,
    CredentialsFileReadable,
    CredentialsFileUnread,
    CredentialsFileNotKeySecret,
    CredentialsFileControl,
    KeyringNotKeySecret,
    KeyringControl,
    BaseUrlNotWeb,
    CaFileUnread,
    CaFileNoCertificate,
    CaFileTooBig,
    PlainHttpAcross,
    PlainHttpProxy,

    // Lines that cite what no service takes, or a kind other than the job's.
    CitedApplicationNumber,
    CitedOtherKind, // its values: the line, then the two kinds as KindName

    Count // not a message: how many identities there are
};

// The English words of id, "%1" to "%9" standing for its values; empty for
// MessageId::None.
[[nodiscard]] const char* EnglishPattern(MessageId id);

struct MessageValue;

class CoreMessage {
public:
    CoreMessage() = default;
    // Implicit: a message without values is written as its identity.
    CoreMessage(MessageId id);
    CoreMessage(MessageId id, std::initializer_list<MessageValue> values);
    CoreMessage(MessageId id, std::vector<CoreMessage> values);
    // A value, or words of no identity: shown as they are.
    [[nodiscard]] static CoreMessage Plain(std::string text);

    [[nodiscard]] MessageId Id() const { return m_id; }
    [[nodiscard]] const std::vector<CoreMessage>& Values() const { return m_values; }
    // The English text, exactly as dl.log, the terminal and LANG=C show it.
    [[nodiscard]] const std::string& Text() const { return m_text; }
    // For the places that take the English text as it is.
    operator const std::string&() const { return m_text; }

    [[nodiscard]] bool empty() const { return m_text.empty(); }
    void clear();

private:
    MessageId m_id = MessageId::None;
    std::vector<CoreMessage> m_values;
    std::string m_text;
};

// A value of a message: words of no identity (a number, a path), or a
// message of the core's own.
struct MessageValue {
    // Implicit, each of them: a value is written as it is at the call.
    MessageValue(std::string text) : message(CoreMessage::Plain(std::move(text))) {}
    MessageValue(const char* text) : message(CoreMessage::Plain(text)) {}
    MessageValue(CoreMessage value) : message(std::move(value)) {}
    MessageValue(MessageId id) : message(id) {}
    CoreMessage message;
};

// By their English texts, which the terminal, dl.log and the tests compare.
[[nodiscard]] bool operator==(const CoreMessage& message, std::string_view text);
[[nodiscard]] bool operator==(const CoreMessage& left, const CoreMessage& right);
std::ostream& operator<<(std::ostream& out, const CoreMessage& message);
