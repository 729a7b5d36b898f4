/*
 * Turns the core's messages and document kinds into text in the window's language. A message's id
 * picks an English pattern from a table, Qt's translators are asked for that pattern, and the
 * values then take the place of its "%1", "%2" and "%3". Values are messages themselves, so they
 * go through the same path before the sentence around them is filled. Kind names are looked up by
 * the kind table's own English, in a context of their own. Where no translation is found,
 * QCoreApplication::translate gives the English back, so the window still has a text to show.
 */
#include "ui/core_texts.h"

#include "data/kinds.h"

#include <QCoreApplication>
#include <QStringList>

#include <iterator>

namespace {

// Has to equal the literal context in the QT_TRANSLATE_NOOP rows below. Those spell it out because
// the translation tools read the source text and don't evaluate constants; if the two differ,
// lookups find nothing and the English shows.
constexpr char kMessageContext[] = "CoreText";
// The same holds for the DocumentKind rows. WindowText and KindName both look kinds up here, so
// one translation serves a kind inside a message and on its own.
constexpr char kKindContext[] = "DocumentKind";

// The core's patterns in the order of MessageId, "%1" (to "%3") standing for
// its values; the core's own English is the source text of each, so that a
// translation found for it is the translation of that message. (Long texts
// are written in pieces, which is no missing comma.)
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
constexpr const char* kSources[] = {
    nullptr,                                                                   // MessageId::None
    QT_TRANSLATE_NOOP("CoreText", "Max tasks is 30!"),                         // TooManyNumbers
    QT_TRANSLATE_NOOP("CoreText", "Please input patents."),                    // NoNumbers
    QT_TRANSLATE_NOOP("CoreText", "Please choose a path to keep documents."),  // NoFolder
    QT_TRANSLATE_NOOP("CoreText", "The path doesn't exist."),                  // NoSuchFolder
    QT_TRANSLATE_NOOP("CoreText", "Please make sure the path is in English!"), // NotAscii
    QT_TRANSLATE_NOOP("CoreText", "The path isn't writable."),                 // NotWritable
    QT_TRANSLATE_NOOP("CoreText", "Please input server IP and server port."),  // ProxyIncomplete
    QT_TRANSLATE_NOOP("CoreText", "Downloading cancelled."),                   // Cancelled
    QT_TRANSLATE_NOOP("CoreText", " Failed to save PDF, please check the save path."), // SaveFailed
    QT_TRANSLATE_NOOP("CoreText", " Failed to connect, please check the network."), // ConnectFailed
    QT_TRANSLATE_NOOP("CoreText", " Server Error, please try later."),              // ServerError
    QT_TRANSLATE_NOOP("CoreText", " Failed to connect, the proxy asks for a login."), // ProxyLogin
    QT_TRANSLATE_NOOP("CoreText", "Downloading finished."),                           // Finished
    QT_TRANSLATE_NOOP("CoreText", "Failed to write the result log %1."), // ResultLogFailed
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to download, please try again."), // NumberDownloadFailed
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to download, the patent doesn't exist."), // NumberNoSuchPatent
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to save PDF, please check the save path."), // NumberSaveFailed
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to connect, please check the network."), // NumberConnectFailed
    QT_TRANSLATE_NOOP("CoreText", "%1 Server Error, please try later."),  // NumberServerError
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to connect, the proxy asks for a login."), // NumberProxyLogin
    QT_TRANSLATE_NOOP("CoreText", "No PDF for %1"),                         // NoPdfFor
    QT_TRANSLATE_NOOP("CoreText", "Downloading......"),                     // JobStarted
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 Page......"),             // NumberStatus
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 No. %2......"),           // DocumentStatus
    QT_TRANSLATE_NOOP(
        "CoreText",
        "%1 Failed to download, the EPO holds no full document for it."), // NumberNoFullDocument
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to connect, the EPO's certificate could not be "
                                  "verified: %2."), // NumberUntrusted
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to connect, the EPO's certificate could not be "
                                  "verified."), // NumberUntrustedBare
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to download, the EPO's fair-use limit stopped the job: %2 "
                      "is used up; try again %3."),                           // NumberQuota
    QT_TRANSLATE_NOOP("CoreText", "%1 %2"),                                   // NumberTokenFailure
    QT_TRANSLATE_NOOP("CoreText", "%1 (%2)"),                                 // WithName
    QT_TRANSLATE_NOOP("CoreText", "the hourly quota (about 450 MB an hour)"), // HourlyQuota
    QT_TRANSLATE_NOOP("CoreText", "the weekly quota (4 GB a week)"),          // WeeklyQuota
    QT_TRANSLATE_NOOP("CoreText", "the daily quota for requests without a key"), // DailyQuota
    QT_TRANSLATE_NOOP("CoreText", "a fair-use quota"),                           // AnyQuota
    QT_TRANSLATE_NOOP("CoreText", "in an hour"),                                 // AgainInAnHour
    QT_TRANSLATE_NOOP("CoreText", "in a week"),                                  // AgainInAWeek
    QT_TRANSLATE_NOOP("CoreText", "tomorrow"),                                   // AgainTomorrow
    QT_TRANSLATE_NOOP("CoreText", "later"),                                      // AgainLater
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: the EPO's certificate could not "
                                  "be verified: %1."), // NoTokenUntrusted
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: the EPO's certificate could not "
                                  "be verified."),                    // NoTokenUntrustedBare
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO:%1"), // NoTokenNoAnswer
    QT_TRANSLATE_NOOP(
        "CoreText", "No access token from the EPO: its answer holds no token."), // NoTokenInAnswer
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: the key or secret was refused "
                                  "(%1); check %2."), // NoTokenKeyRefusedSaying
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: the key or secret was refused; "
                                  "check %1."), // NoTokenKeyRefused
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: %1 is used up."), // NoTokenQuota
    QT_TRANSLATE_NOOP(
        "CoreText",
        "No access token from the EPO: its token service answered %1."),           // NoTokenStatus
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 page %2 of %3......"),           // PageStatus
    QT_TRANSLATE_NOOP("CoreText", "Waiting %1 s: the EPO asks for a pause."),      // PauseStatus
    QT_TRANSLATE_NOOP("CoreText", "%1: the EPO holds its text as %2 (%3 pages)."), // TextElsewhere
    QT_TRANSLATE_NOOP("CoreText",
                      "%1: the EPO holds its text as %2 (%3 page)."), // TextElsewhereOnePage
    QT_TRANSLATE_NOOP(
        "CoreText",
        "%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or 2500001, or the "
        "number with its country and kind (EP1000000A1, EP.1000000.A1)."), // NotOpsNumber
    QT_TRANSLATE_NOOP("CoreText", "The kind %1 has no counterpart at the EPO: choose another kind, "
                                  "or give the number with its "
                                  "country and kind (JP2000123456A)."), // KindNoCounterpart
    nullptr, // KindName: the kind table's own name, in its own context
    QT_TRANSLATE_NOOP("CoreText", "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET"), // OriginVariables
    QT_TRANSLATE_NOOP("CoreText", "the first line of %1"),                       // OriginFile
    QT_TRANSLATE_NOOP("CoreText", "the desktop's keyring"),                      // OriginKeyring
    QT_TRANSLATE_NOOP("CoreText", "the key and secret typed in the window"),     // OriginTyped
    QT_TRANSLATE_NOOP(
        "CoreText",
        "No key for the EPO's Open Patent Services: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET "
        "to your OPS application's key and secret, or give --ops-credentials FILE whose first line "
        "is KEY:SECRET."), // NoKey
    QT_TRANSLATE_NOOP("CoreText", "%1 is not set: set QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET "
                                  "to your OPS application's "
                                  "key and secret, or give --ops-credentials FILE whose first line "
                                  "is KEY:SECRET."), // KeyVariableMissing
    QT_TRANSLATE_NOOP(
        "CoreText",
        "QUILLMERE_OPS_KEY or QUILLMERE_OPS_SECRET holds a control character: set "
        "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET to your OPS application's key and secret, or "
        "give --ops-credentials FILE whose first line is KEY:SECRET."), // KeyVariableControl
    QT_TRANSLATE_NOOP("CoreText", "The credentials file %1 is a symbolic link: give the file "
                                  "itself to --ops-credentials."), // CredentialsFileLink
    QT_TRANSLATE_NOOP("CoreText",
                      "Cannot open the credentials file %1: %2."), // CredentialsFileUnopened
    QT_TRANSLATE_NOOP(
        "CoreText", "The credentials file %1 is not a regular file."), // CredentialsFileNotRegular
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The credentials file %1 can be read by its group or by others: make it yours alone with "
        "chmod 600 %1."), // CredentialsFileReadable
    QT_TRANSLATE_NOOP("CoreText",
                      "Cannot read the credentials file %1: %2."), // CredentialsFileUnread
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The first line of the credentials file %1 is not KEY:SECRET (your OPS application's key, "
        "a colon, its secret)."), // CredentialsFileNotKeySecret
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The first line of the credentials file %1 holds a control character; it must be "
        "KEY:SECRET."), // CredentialsFileControl
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The EPO key in the desktop's keyring is not KEY:SECRET (your OPS application's key, a "
        "colon, its secret)."), // KeyringNotKeySecret
    QT_TRANSLATE_NOOP("CoreText", "The EPO key in the desktop's keyring holds a control character; "
                                  "it must be KEY:SECRET."),                       // KeyringControl
    QT_TRANSLATE_NOOP("CoreText", "%1 takes an http or https address, not '%2'."), // BaseUrlNotWeb
    QT_TRANSLATE_NOOP("CoreText", "Cannot read the CA file %1 of %2: %3."),        // CaFileUnread
    QT_TRANSLATE_NOOP("CoreText", "The CA file %1 of %2 holds no certificate in PEM form "
                                  "(-----BEGIN CERTIFICATE-----)."), // CaFileNoCertificate
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The CA file %1 of %2 is too big: with the system's authorities it passes the 8,000,000 "
        "bytes that libcurl takes."), // CaFileTooBig
    QT_TRANSLATE_NOOP("CoreText", "Plain http would send the EPO key and secret unencrypted across "
                                  "the network: give %1 an "
                                  "https address (plain http goes only to a loopback address such "
                                  "as 127.0.0.1)."), // PlainHttpAcross
    QT_TRANSLATE_NOOP(
        "CoreText",
        "Plain http through a proxy elsewhere would send the EPO key and secret unencrypted across "
        "the network: give %1 an https address (plain http goes only through a proxy at a loopback "
        "address such as 127.0.0.1)."), // PlainHttpProxy
    QT_TRANSLATE_NOOP(
        "CoreText",
        "%1: an application number; the service takes publication or registration numbers."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1: cites a document of the kind %2, not of the kind chosen (%3)."),
};
// NOLINTEND(bugprone-suspicious-missing-comma)
static_assert(std::size(kSources) == static_cast<std::size_t>(MessageId::Count));

// The names the Type list shows, in the order of the kind table, for the
// translation tools; the kind table itself is looked up.
constexpr const char* kKindNames[] = {
    QT_TRANSLATE_NOOP("DocumentKind", "Published patent application"),
    QT_TRANSLATE_NOOP("DocumentKind", "Examined patent application publication"),
    QT_TRANSLATE_NOOP("DocumentKind", "Patent"),
    QT_TRANSLATE_NOOP("DocumentKind", "Japanese translation of PCT international application"),
    QT_TRANSLATE_NOOP("DocumentKind", "Patent specification"),
    QT_TRANSLATE_NOOP("DocumentKind", "Journal of technical disclosure"),
    QT_TRANSLATE_NOOP("DocumentKind", "Domestic re-publication of PCT international application"),
    QT_TRANSLATE_NOOP("DocumentKind", "Corrected patent specification"),
    QT_TRANSLATE_NOOP("DocumentKind", "Published utility model application"),
    QT_TRANSLATE_NOOP("DocumentKind", "Unexamined utility model specification"),
    QT_TRANSLATE_NOOP("DocumentKind", "Registered utility model"),
    QT_TRANSLATE_NOOP("DocumentKind", "Examined utility model application publication"),
    QT_TRANSLATE_NOOP("DocumentKind", "Examined utility model registration"),
    QT_TRANSLATE_NOOP("DocumentKind",
                      "Japanese translation of PCT international application(utility model)"),
    QT_TRANSLATE_NOOP("DocumentKind", "Examined utility model specification"),
    QT_TRANSLATE_NOOP("DocumentKind", "Corrected utility model specification"),
};
// Catches a kind added to or dropped from the table without its row here, but not a renamed one. A
// name that differs from the table's by a single character is extracted under the wrong key, and
// the window then shows that kind in English.
static_assert(std::size(kKindNames) == KIND_COUNT);

// pattern with each "%n" replaced by values[n - 1] in one pass, as the core
// fills its English, so that a value holding "%2" stays as it is.
QString Filled(const QString& pattern, const QStringList& values) {
    // With the pattern "Downloading %1 No. %2......" and the values A and 7, the loop copies up to
    // the first percent sign, appends A, copies " No. ", appends 7 and copies the dots:
    // "Downloading A No. 7......".
    QString text;
    text.reserve(pattern.size());
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        // A null character stands in at the pattern's end. It compares below '1', so a closing
        // percent sign is copied like other text and nothing is read past the end.
        const QChar digit = at + 1 < pattern.size() ? pattern.at(at + 1) : QChar();
        // A single digit from 1 to 9 makes a placeholder, so "%10" is value 1 followed by a 0, and
        // "%0" stays as it is. There is no escape: in "%%1" the first sign is copied and "%1" is
        // still replaced.
        if (pattern.at(at) == QLatin1Char('%') && digit >= QLatin1Char('1') &&
            digit <= QLatin1Char('9')) {
            const qsizetype value = digit.unicode() - u'1';
            // A placeholder without a value falls through and is copied, so "%3" with two values
            // stays visible in the text instead of indexing past the list.
            if (value < values.size()) {
                text += values.at(value);
                // Together with the loop's own step this passes both the percent sign and the
                // digit. Without it "No PDF for %1" with 2000-123456 would end in 2000-1234561.
                ++at;
                continue;
            }
        }
        text += pattern.at(at);
    }
    return text;
}

} // namespace

// The id is used as a row number, so the rows have to stand in the order of MessageId. The
// static_assert on kSources compares counts alone: two swapped rows still build and give each
// message the other's text. The result is a string literal that lives as long as the program, or
// null, which callers have to expect: None and KindName have no pattern.
const char* WindowSource(MessageId id) {
    const auto row = static_cast<std::size_t>(id);
    // MessageId::Count equals the number of rows, so it and anything above it gives null, as does
    // a negative value, which the cast turns into a huge one.
    return row < std::size(kSources) ? kSources[row] : nullptr;
}

// Calls itself for each value, so the depth follows the nesting of the message. NumberQuota
// holding a number, HourlyQuota and AgainInAnHour, for one, gets its quota and its time translated
// on their own before they go into the sentence. Nothing is kept between calls: the language is
// that of the translators installed at the moment, and a caller that still shows the text after a
// change of language has to ask again.
QString WindowText(const CoreMessage& message) {
    // A kind's name is no pattern, and its row in kSources is null. The size check comes before
    // front(), which needs a value to be there; a KindName with another count of values goes on to
    // the null row and shows the core's own text.
    if (message.Id() == MessageId::KindName && message.Values().size() == 1) {
        // The value's plain text is the lookup key, so it has to be the English name exactly as
        // the kind table has it.
        return QCoreApplication::translate(kKindContext, message.Values().front().Text().c_str());
    }
    const char* source = WindowSource(message.Id());
    // An id without a pattern, such as None, has nothing to look up or fill, so the core's text is
    // taken as it is, read as UTF-8.
    if (source == nullptr) {
        return QString::fromStdString(message.Text());
    }
    // Kept in the message's order, as Filled takes "%n" from index n - 1.
    QStringList values;
    for (const CoreMessage& value : message.Values()) {
        values.append(WindowText(value));
    }
    // The lookup comes before the filling because translations are stored under the pattern with
    // its placeholders; a filled sentence would match none. It also leaves a translation free to
    // put "%2" before "%1" or to use one twice, as the English of CredentialsFileReadable does
    // with "%1".
    return Filled(QCoreApplication::translate(kMessageContext, source), values);
}

// The row isn't checked here, so it has to be a valid one of the kind table, below KIND_COUNT. The
// English name in that row is the lookup key.
QString KindName(std::size_t row) {
    // The std::string gives translate a null-terminated key and lives until the call has returned;
    // the QString that comes back holds its own text.
    return QCoreApplication::translate(kKindContext, std::string(g_strKindNames[row]).c_str());
}
