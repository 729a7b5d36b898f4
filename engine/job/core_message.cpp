/*
 * Turns a message identity and its values into the English text that a message carries. A table
 * gives the English pattern for each identity, checked at compile time so that an identity can
 * serve directly as a row index. The constructors store the identity and values, take the values'
 * finished texts and put them into the pattern, so the text is made once, at construction, and
 * later reads just return it. Values are messages themselves and are built before the message that
 * holds them, so nesting needs no recursion here. Comparison and stream output work on the
 * finished text alone.
 */
#include "engine/job/core_message.h"

#include <array>
#include <ostream>
#include <utility>

namespace {

// One row of the table: an identity beside its English words. The identity is not needed for the
// look-up, which goes by position; it is there so that InOrder can prove the position right.
struct EnglishOf {
    MessageId id;
    // Points to a string literal, so the pointer EnglishPattern hands out stays valid for the
    // whole run. A pattern may use a value more than once, as CredentialsFileReadable does with
    // "%1".
    const char* pattern;
};

// In the order of MessageId, so that each row is where its identity says.
// (Long texts are written in pieces, which is no missing comma.)
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
constexpr std::array<EnglishOf, static_cast<std::size_t>(MessageId::Count)> kEnglish{{
    {MessageId::None, ""},
    {MessageId::TooManyNumbers, "Max tasks is 30!"},
    {MessageId::NoNumbers, "Please input patents."},
    {MessageId::NoFolder, "Please choose a path to keep documents."},
    {MessageId::NoSuchFolder, "The path doesn't exist."},
    {MessageId::NotAscii, "Please make sure the path is in English!"},
    {MessageId::NotWritable, "The path isn't writable."},
    {MessageId::ProxyIncomplete, "Please input server IP and server port."},
    {MessageId::Cancelled, "Downloading cancelled."},
    {MessageId::SaveFailed, " Failed to save PDF, please check the save path."},
    {MessageId::ConnectFailed, " Failed to connect, please check the network."},
    {MessageId::ServerError, " Server Error, please try later."},
    {MessageId::ProxyLogin, " Failed to connect, the proxy asks for a login."},
    {MessageId::Finished, "Downloading finished."},
    {MessageId::ResultLogFailed, "Failed to write the result log %1."},
    {MessageId::NumberDownloadFailed, "%1 Failed to download, please try again."},
    {MessageId::NumberNoSuchPatent, "%1 Failed to download, the patent doesn't exist."},
    {MessageId::NumberSaveFailed, "%1 Failed to save PDF, please check the save path."},
    {MessageId::NumberConnectFailed, "%1 Failed to connect, please check the network."},
    {MessageId::NumberServerError, "%1 Server Error, please try later."},
    {MessageId::NumberProxyLogin, "%1 Failed to connect, the proxy asks for a login."},
    {MessageId::NoPdfFor, "No PDF for %1"},
    {MessageId::JobStarted, "Downloading......"},
    {MessageId::NumberStatus, "Downloading %1 Page......"},
    {MessageId::DocumentStatus, "Downloading %1 No. %2......"},
    {MessageId::NumberNoFullDocument,
     "%1 Failed to download, the EPO holds no full document for it."},
    {MessageId::NumberUntrusted,
     "%1 Failed to connect, the EPO's certificate could not be verified: %2."},
    {MessageId::NumberUntrustedBare,
     "%1 Failed to connect, the EPO's certificate could not be verified."},
    {MessageId::NumberQuota, "%1 Failed to download, the EPO's fair-use limit stopped the job: %2 "
                             "is used up; try again %3."},
    {MessageId::NumberTokenFailure, "%1 %2"},
    {MessageId::WithName, "%1 (%2)"},
    {MessageId::HourlyQuota, "the hourly quota (about 450 MB an hour)"},
    {MessageId::WeeklyQuota, "the weekly quota (4 GB a week)"},
    {MessageId::DailyQuota, "the daily quota for requests without a key"},
    {MessageId::AnyQuota, "a fair-use quota"},
    {MessageId::AgainInAnHour, "in an hour"},
    {MessageId::AgainInAWeek, "in a week"},
    {MessageId::AgainTomorrow, "tomorrow"},
    {MessageId::AgainLater, "later"},
    {MessageId::NoTokenUntrusted,
     "No access token from the EPO: the EPO's certificate could not be verified: %1."},
    {MessageId::NoTokenUntrustedBare,
     "No access token from the EPO: the EPO's certificate could not be verified."},
    {MessageId::NoTokenNoAnswer, "No access token from the EPO:%1"},
    {MessageId::NoTokenInAnswer, "No access token from the EPO: its answer holds no token."},
    {MessageId::NoTokenKeyRefusedSaying,
     "No access token from the EPO: the key or secret was refused (%1); check %2."},
    {MessageId::NoTokenKeyRefused,
     "No access token from the EPO: the key or secret was refused; check %1."},
    {MessageId::NoTokenQuota, "No access token from the EPO: %1 is used up."},
    {MessageId::NoTokenStatus, "No access token from the EPO: its token service answered %1."},
    {MessageId::PageStatus, "Downloading %1 page %2 of %3......"},
    {MessageId::PauseStatus, "Waiting %1 s: the EPO asks for a pause."},
    {MessageId::TextElsewhere, "%1: the EPO holds its text as %2 (%3 pages)."},
    {MessageId::TextElsewhereOnePage, "%1: the EPO holds its text as %2 (%3 page)."},
    {MessageId::NotOpsNumber,
     "%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or the "
     "number with its country and kind (EP1000000A1, EP.1000000.A1)."},
    {MessageId::KindNoCounterpart,
     "The kind %1 has no counterpart at the EPO: choose another kind, or give the number with its "
     "country and kind (JP2000123456A)."},
    {MessageId::KindName, "%1"},
    {MessageId::OriginVariables, "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET"},
    {MessageId::OriginFile, "the first line of %1"},
    {MessageId::OriginKeyring, "the desktop's keyring"},
    {MessageId::OriginTyped, "the key and secret typed in the window"},
    {MessageId::NoKey,
     "No key for the EPO's Open Patent Services: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET "
     "to your OPS application's key and secret, or give --ops-credentials FILE whose first line "
     "is KEY:SECRET."},
    {MessageId::KeyVariableMissing,
     "%1 is not set: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application's "
     "key and secret, or give --ops-credentials FILE whose first line is KEY:SECRET."},
    {MessageId::KeyVariableControl,
     "QUILLMERE_OPS_KEY or QUILLMERE_OPS_SECRET holds a control character: set "
     "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application's key and secret, or "
     "give --ops-credentials FILE whose first line is KEY:SECRET."},
    {MessageId::CredentialsFileLink,
     "The credentials file %1 is a symbolic link: give the file itself to --ops-credentials."},
    {MessageId::CredentialsFileUnopened, "Cannot open the credentials file %1: %2."},
    {MessageId::CredentialsFileNotRegular, "The credentials file %1 is not a regular file."},
    {MessageId::CredentialsFileReadable,
     "The credentials file %1 can be read by its group or by others: make it yours alone with "
     "chmod 600 %1."},
    {MessageId::CredentialsFileUnread, "Cannot read the credentials file %1: %2."},
    {MessageId::CredentialsFileNotKeySecret,
     "The first line of the credentials file %1 is not KEY:SECRET (your OPS application's key, "
     "a colon, its secret)."},
    {MessageId::CredentialsFileControl,
     "The first line of the credentials file %1 holds a control character; it must be "
     "KEY:SECRET."},
    {MessageId::KeyringNotKeySecret,
     "The EPO key in the desktop's keyring is not KEY:SECRET (your OPS application's key, a "
     "colon, its secret)."},
    {MessageId::KeyringControl,
     "The EPO key in the desktop's keyring holds a control character; it must be KEY:SECRET."},
    {MessageId::BaseUrlNotWeb, "%1 takes an http or https address, not '%2'."},
    {MessageId::CaFileUnread, "Cannot read the CA file %1 of %2: %3."},
    {MessageId::CaFileNoCertificate,
     "The CA file %1 of %2 holds no certificate in PEM form (-----BEGIN CERTIFICATE-----)."},
    {MessageId::CaFileTooBig,
     "The CA file %1 of %2 is too big: with the system's authorities it passes the 8,000,000 "
     "bytes that libcurl takes."},
    {MessageId::PlainHttpAcross,
     "Plain http would send the EPO key and secret unencrypted across the network: give %1 an "
     "https address (plain http goes only to a loopback address such as 127.0.0.1)."},
    {MessageId::PlainHttpProxy,
     "Plain http through a proxy elsewhere would send the EPO key and secret unencrypted across "
     "the network: give %1 an https address (plain http goes only through a proxy at a loopback "
     "address such as 127.0.0.1)."},
    {MessageId::CitedApplicationNumber,
     "%1: an application number; the service takes publication or registration numbers."},
    {MessageId::CitedOtherKind,
     "%1: cites a document of the kind %2, not of the kind chosen (%3)."},
}};
// NOLINTEND(bugprone-suspicious-missing-comma)

constexpr bool InOrder() {
    // Catches a forgotten row as well as a swapped one. The array's size comes from
    // MessageId::Count, so a new identity without a row leaves the last element zero-initialized:
    // its id is None (0), which differs from its index, and the build stops. A surplus row does
    // not compile in the first place.
    for (std::size_t i = 0; i < kEnglish.size(); ++i) {
        if (static_cast<std::size_t>(kEnglish[i].id) != i) {
            return false;
        }
    }
    return true;
}
// EnglishPattern depends on this: it indexes by the identity's number and never looks at the id in
// the row. When adding a message, put its row at the same place as its enumerator.
static_assert(InOrder(), "kEnglish holds each identity at its own row");

// The English texts of the values, in the same order, so that texts[0] is what "%1" stands for. A
// value that is a message with values of its own already has them filled in, as the KindName
// values of CitedOtherKind do.
std::vector<std::string> TextsOf(const std::vector<CoreMessage>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const CoreMessage& value : values) {
        texts.push_back(value.Text());
    }
    return texts;
}

// pattern with each "%n" replaced by values[n - 1] in one pass, so that a
// value holding "%2" stays as it is; a "%n" without a value stays too.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& values) {
    std::string text;
    // Only a first estimate: values longer than their placeholders make the text grow beyond it.
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // One digit from 1 to 9 is a placeholder, so "%10" reads as "%1" followed by a "0", and
        // "%0" is plain text. The length is checked before the next character is read, so a "%" at
        // the very end is copied as it is.
        if (pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' &&
            pattern[at + 1] <= '9') {
            const auto value = static_cast<std::size_t>(pattern[at + 1] - '1');
            if (value < values.size()) {
                // The value goes straight to the output and is not scanned again. With the pattern
                // "%1 (%2)" and the values "a%2" and "b", the result is "a%2 (b)".
                text += values[value];
                // Steps over the digit; the loop's own increment steps over the "%".
                ++at;
                continue;
            }
        }
        // Also reached by a "%n" without a value: the "%" is copied here and its digit on the next
        // turn.
        text += pattern[at];
    }
    return text;
}

} // namespace

const char* EnglishPattern(MessageId id) {
    const auto row = static_cast<std::size_t>(id);
    // A number outside the table, MessageId::Count included, gives an empty pattern instead of a
    // read past the end.
    return row < kEnglish.size() ? kEnglish[row].pattern : "";
}

// Naming the vector type selects the vector constructor; bare braces would also fit the one that
// takes an initializer list. Without values, any placeholder in the pattern stays in the text.
CoreMessage::CoreMessage(MessageId id) : CoreMessage(id, std::vector<CoreMessage>{}) {}

// Lets a call mix strings, identities and messages in one braced list, MessageValue having turned
// each into a CoreMessage. A nested message keeps its identity and values, so a front end can
// still render it in its own language.
CoreMessage::CoreMessage(MessageId id, std::initializer_list<MessageValue> values) : m_id(id) {
    m_values.reserve(values.size());
    for (const MessageValue& value : values) {
        // A copy, since the elements of an initializer list are const and cannot be moved from.
        m_values.push_back(value.message);
    }
    // Has to come after the loop, because the text is made from m_values.
    m_text = FillPattern(EnglishPattern(m_id), TextsOf(m_values));
}

// The text is made from m_values, not from the parameter, which has been moved from by then. This
// relies on m_values being declared before m_text in the class, as members are initialized in the
// order of declaration.
CoreMessage::CoreMessage(MessageId id, std::vector<CoreMessage> values)
    : m_id(id), m_values(std::move(values)),
      m_text(FillPattern(EnglishPattern(m_id), TextsOf(m_values))) {}

// The text does not pass through FillPattern, so a "%1" in a path or a server's words stays as it
// is. Words without an identity must be made this way: constructing with MessageId::None and
// values gives an empty text, its pattern being empty.
CoreMessage CoreMessage::Plain(std::string text) {
    CoreMessage plain;
    plain.m_text = std::move(text);
    return plain;
}

// Resets the identity and values together with the text; emptying the text alone would make
// empty() true while Id() still named the old message.
void CoreMessage::clear() {
    *this = CoreMessage();
}

bool operator==(const CoreMessage& message, std::string_view text) {
    return message.Text() == text;
}

// Identities are not compared: a KindName holding "Patent" equals Plain("Patent"). A bare identity
// converts to a message without values, so comparing with one whose pattern has placeholders
// compares against the unfilled "%1".
bool operator==(const CoreMessage& left, const CoreMessage& right) {
    return left.Text() == right.Text();
}

std::ostream& operator<<(std::ostream& out, const CoreMessage& message) {
    return out << message.Text();
}
