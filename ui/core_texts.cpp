#include "ui/core_texts.h"

#include "data/kinds.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

constexpr char kMessageContext[] = "CoreText";
constexpr char kKindContext[] = "DocumentKind";

// The core's texts as they are, each exactly as the core writes it.
constexpr const char* kTexts[] = {
    // The Download command's refusals.
    QT_TRANSLATE_NOOP("CoreText", "Max tasks is 30!"),
    QT_TRANSLATE_NOOP("CoreText", "Please input patents."),
    QT_TRANSLATE_NOOP("CoreText", "Please choose a path to keep documents."),
    QT_TRANSLATE_NOOP("CoreText", "The path doesn't exist."),
    QT_TRANSLATE_NOOP("CoreText", "The path isn't writable."),
    QT_TRANSLATE_NOOP("CoreText", "Please make sure the path is in English!"),
    QT_TRANSLATE_NOOP("CoreText", "Please input server IP and server port."),
    // The job's messages; three of them begin with a blank.
    QT_TRANSLATE_NOOP("CoreText", "Downloading cancelled."),
    QT_TRANSLATE_NOOP("CoreText", " Failed to save PDF, please check the save path."),
    QT_TRANSLATE_NOOP("CoreText", " Failed to connect, please check the network."),
    QT_TRANSLATE_NOOP("CoreText", " Server Error, please try later."),
    QT_TRANSLATE_NOOP("CoreText", " Failed to connect, the proxy asks for a login."),
    QT_TRANSLATE_NOOP("CoreText", "Downloading finished."),
    // The status line when a job starts.
    QT_TRANSLATE_NOOP("CoreText", "Downloading......"),
    // The second service's, and the parts its messages are made of: the
    // fair-use quotas, when to try again, where the key came from.
    QT_TRANSLATE_NOOP("CoreText", "the hourly quota (about 450 MB an hour)"),
    QT_TRANSLATE_NOOP("CoreText", "the weekly quota (4 GB a week)"),
    QT_TRANSLATE_NOOP("CoreText", "the daily quota for requests without a key"),
    QT_TRANSLATE_NOOP("CoreText", "a fair-use quota"),      // one the EPO names no further
    QT_TRANSLATE_NOOP("CoreText", "in an hour"),            // when to try again: the hourly quota,
    QT_TRANSLATE_NOOP("CoreText", "in a week"),             // the weekly,
    QT_TRANSLATE_NOOP("CoreText", "tomorrow"),              // the daily,
    QT_TRANSLATE_NOOP("CoreText", "later"),                 // another
    QT_TRANSLATE_NOOP("CoreText", "the desktop's keyring"), // where the key came from
    QT_TRANSLATE_NOOP("CoreText", "the key and secret typed in the window"),
    QT_TRANSLATE_NOOP("CoreText", "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET"),
    QT_TRANSLATE_NOOP("CoreText", "its answer holds no token."),
    QT_TRANSLATE_NOOP("CoreText", "the EPO's certificate could not be verified."),
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    QT_TRANSLATE_NOOP("CoreText",
                      "The EPO key in the desktop's keyring is not KEY:SECRET (your OPS "
                      "application's key, a colon, its secret)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The EPO key in the desktop's keyring holds a control character; it must be "
                      "KEY:SECRET."),
    // NOLINTEND(bugprone-suspicious-missing-comma)
};

// The core's texts that hold a number or a path, "%1" (and "%2") standing
// for it; earlier patterns are tried first.
constexpr const char* kPatterns[] = {
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to download, please try again."),
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to download, the patent doesn't exist."),
    QT_TRANSLATE_NOOP("CoreText", "No PDF for %1"),
    QT_TRANSLATE_NOOP("CoreText", "Failed to write the result log %1."),
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 Page......"),
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 No. %2......"),
    // The second service's. (Long texts are written in pieces, which is no
    // missing comma.)
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    QT_TRANSLATE_NOOP("CoreText", "Downloading %1 page %2 of %3......"),
    QT_TRANSLATE_NOOP("CoreText", "Waiting %1 s: the EPO asks for a pause."),
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to download, the EPO holds no full document for it."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to download, the EPO's fair-use limit stopped the job: %2 (%3) is "
                      "used up; try again %4."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to download, the EPO's fair-use limit stopped the job: %2 is used "
                      "up; try again %3."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Not a number the EPO can be asked for: give 2000-123456, H09-123456 or "
                      "2500001, or the number with its country and kind (EP1000000A1, "
                      "EP.1000000.A1)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The kind %1 has no counterpart at the EPO: choose another kind, or give the "
                      "number with its country and kind (JP2000123456A)."),
    QT_TRANSLATE_NOOP(
        "CoreText", "No access token from the EPO: the key or secret was refused (%1); check %2."),
    QT_TRANSLATE_NOOP("CoreText",
                      "No access token from the EPO: the key or secret was refused; check %1."),
    QT_TRANSLATE_NOOP("CoreText", "No access token from the EPO: %1"),
    QT_TRANSLATE_NOOP("CoreText", "%1 No access token from the EPO: %2"),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to connect, the EPO's certificate could not be verified: %2."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 Failed to connect, the EPO's certificate could not be verified."),
    // Where the key comes from, and how it is set up.
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 is not set: set %2 and %3 to your OPS application's key and secret, or "
                      "give --ops-credentials FILE whose first line is KEY:SECRET."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 or %2 holds a control character: set %3 and %4 to your OPS "
                      "application's key and secret, or give --ops-credentials FILE whose first "
                      "line is KEY:SECRET."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The credentials file %1 is a symbolic link: give the file itself to "
                      "--ops-credentials."),
    QT_TRANSLATE_NOOP("CoreText", "Cannot open the credentials file %1: %2."),
    QT_TRANSLATE_NOOP("CoreText", "Cannot read the credentials file %1: %2."),
    QT_TRANSLATE_NOOP("CoreText", "The credentials file %1 is not a regular file."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The credentials file %1 can be read by its group or by others: make it "
                      "yours alone with chmod 600 %2."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The first line of the credentials file %1 is not KEY:SECRET (your OPS "
                      "application's key, a colon, its secret)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The first line of the credentials file %1 holds a control character; it "
                      "must be KEY:SECRET."),
    QT_TRANSLATE_NOOP("CoreText", "%1 takes an http or https address, not '%2'."),
    QT_TRANSLATE_NOOP("CoreText", "Cannot read the CA file %1 of %2: %3."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The CA file %1 of %2 holds no certificate in PEM form (-----BEGIN "
                      "CERTIFICATE-----)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The CA file %1 of %2 is too big: with the system's authorities it passes "
                      "the 8,000,000 bytes that libcurl takes."),
    QT_TRANSLATE_NOOP("CoreText",
                      "Plain http would send the EPO key and secret unencrypted across the "
                      "network: give %1 an https address (plain http goes only to a loopback "
                      "address such as 127.0.0.1)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "Plain http through a proxy elsewhere would send the EPO key and secret "
                      "unencrypted across the network: give %1 an https address (plain http goes "
                      "only through a proxy at a loopback address such as 127.0.0.1)."),
    QT_TRANSLATE_NOOP("CoreText", "%1: the EPO holds its text as %2 (%3 pages)."),
    QT_TRANSLATE_NOOP("CoreText", "%1: the EPO holds its text as %2 (%3 page)."),
    // Lines of the numbers that cite what no service takes.
    QT_TRANSLATE_NOOP("CoreText",
                      "%1: an application number; the service takes publication or registration "
                      "numbers."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1: cites a document of the kind %2, not of the kind chosen (%3)."),
    // A job's messages after a number, as the second service writes them.
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to connect, please check the network."),
    QT_TRANSLATE_NOOP("CoreText", "%1 Failed to connect, the proxy asks for a login."),
    QT_TRANSLATE_NOOP("CoreText", "%1 Server Error, please try later."),
    // Parts of the messages above.
    QT_TRANSLATE_NOOP("CoreText", "the key or secret was refused (%1); check %2."),
    QT_TRANSLATE_NOOP("CoreText", "the key or secret was refused; check %1."),
    QT_TRANSLATE_NOOP("CoreText", "its token service answered %1."),
    QT_TRANSLATE_NOOP("CoreText", "the EPO's certificate could not be verified: %1."),
    QT_TRANSLATE_NOOP("CoreText", "%1 is used up."),
    QT_TRANSLATE_NOOP("CoreText", "the first line of %1"),
    // NOLINTEND(bugprone-suspicious-missing-comma)
};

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
static_assert(std::size(kKindNames) == KIND_COUNT);

// A pattern as an expression over the English text: its words as they are,
// each "%n" any text.
QRegularExpression ExpressionOf(const QString& pattern) {
    QString expression = QStringLiteral("^");
    for (const QString& part : pattern.split(QRegularExpression(QStringLiteral("%[1-9]")))) {
        expression += QRegularExpression::escape(part) + QStringLiteral("(.*)");
    }
    expression.chop(4);
    return QRegularExpression(expression + QLatin1Char('$'),
                              QRegularExpression::DotMatchesEverythingOption);
}

// The translation of one of kTexts, if text is one.
std::optional<QString> ExactText(const std::string& text) {
    const auto exact = std::find_if(std::begin(kTexts), std::end(kTexts),
                                    [&](const char* each) { return text == each; });
    if (exact == std::end(kTexts)) {
        return std::nullopt;
    }
    return QCoreApplication::translate(kMessageContext, *exact);
}

// The pattern of kPatterns that text matches, translated, if any.
std::optional<QString> PatternText(const QString& text);

// A part of a message that is itself one of the core's messages (such as
// the reason after "No access token from the EPO: "), the name of a kind
// (after its code too, "N1 (Journal of technical disclosure)"), translated;
// any other part (a number, a path, the EPO's own words) as it is.
QString PartOf(const QString& part) {
    const std::string text = part.toStdString();
    if (std::optional<QString> exact = ExactText(text)) {
        return *exact;
    }
    if (const auto* kind = std::find(g_strKindNames.begin(), g_strKindNames.end(), text);
        kind != g_strKindNames.end()) {
        return KindName(static_cast<std::size_t>(kind - g_strKindNames.begin()));
    }
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        if (text ==
            std::string(g_strKindCodes[row]) + " (" + std::string(g_strKindNames[row]) + ")") {
            return QCoreApplication::translate("CoreText", "%1 (%2)")
                .arg(QString::fromUtf8(g_strKindCodes[row]), KindName(row));
        }
    }
    // A part that is a message of its own, itself made of parts; each is
    // shorter than the message it is part of.
    if (std::optional<QString> pattern = PatternText(part)) {
        return *pattern;
    }
    // The job's messages that follow a number begin with a blank.
    if (std::optional<QString> exact = ExactText(" " + text)) {
        return exact->trimmed();
    }
    return part;
}

std::optional<QString> PatternText(const QString& text) {
    for (const char* pattern : kPatterns) {
        const QRegularExpressionMatch match = ExpressionOf(QString::fromUtf8(pattern)).match(text);
        if (!match.hasMatch()) {
            continue;
        }
        QString translated = QCoreApplication::translate(kMessageContext, pattern);
        // All at once, so that a "%2" inside the number stays as it is.
        switch (match.lastCapturedIndex()) {
        case 1:
            return translated.arg(PartOf(match.captured(1)));
        case 2:
            return translated.arg(match.captured(1), PartOf(match.captured(2)));
        case 3:
            return translated.arg(match.captured(1), PartOf(match.captured(2)),
                                  PartOf(match.captured(3)));
        default:
            return translated.arg(match.captured(1), PartOf(match.captured(2)),
                                  PartOf(match.captured(3)), PartOf(match.captured(4)));
        }
    }
    return std::nullopt;
}

} // namespace

QString WindowText(const std::string& coreText) {
    if (std::optional<QString> exact = ExactText(coreText)) {
        return *exact;
    }
    QString text = QString::fromStdString(coreText);
    return PatternText(text).value_or(text);
}

QString KindName(std::size_t row) {
    return QCoreApplication::translate(kKindContext, std::string(g_strKindNames[row]).c_str());
}
