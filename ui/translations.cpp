/*
 * Turns the locale variables into a list of wanted languages, then loads the first one that has a
 * translation file and hands it to the application. The window's language is fixed at
 * construction: the constructor walks languages outside and folders inside, so a less wanted
 * language gets its turn only after each folder has failed the one before. The destructor undoes
 * the installation.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>

namespace {

QString Environment(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

// "ja_JP.UTF-8@mod" gives "ja_JP".
QString WithoutCodesetAndModifier(const QString& locale) {
    const qsizetype end = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    return end < 0 ? locale : locale.left(end);
}

bool IsEnglish(const QString& language) {
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_"));
}

} // namespace

QStringList UiLanguagesFromEnvironment() {
    QString messages = Environment("LC_ALL");
    // A variable that is set but empty counts as unset, so LC_ALL="" lets LC_MESSAGES decide.
    if (messages.isEmpty()) {
        messages = Environment("LC_MESSAGES");
    }
    if (messages.isEmpty()) {
        messages = Environment("LANG");
    }
    messages = WithoutCodesetAndModifier(messages);
    // Compared after the codeset is cut off, so "C.UTF-8" ends here too.
    if (messages.isEmpty() || messages == QLatin1String("C") ||
        messages == QLatin1String("POSIX")) {
        return {};
    }
    QStringList wanted = Environment("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    wanted.append(messages);
    QStringList languages;
    for (const QString& entry : wanted) {
        const QString language = WithoutCodesetAndModifier(entry);
        if (IsEnglish(language)) {
            // Stops rather than skips: "de:en:fr" gives only "de", and the locale appended last is
            // dropped as well.
            break;
        }
        // With LANGUAGE "ja_JP:ja" and LANG "ja_JP.UTF-8", the second "ja_JP" is dropped, leaving
        // "ja_JP", "ja".
        if (!language.isEmpty() && !languages.contains(language)) {
            languages.append(language);
        }
    }
    return languages;
}

QStringList TranslationFolders() {
    QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                    QStringLiteral("quillmere/translations"),
                                                    QStandardPaths::LocateDirectory);
    folders.append(QStringLiteral(":/i18n"));
    return folders;
}

WindowTranslations::WindowTranslations(const QStringList& languages) {
    for (const QString& language : languages) {
        for (const QString& folder : TranslationFolders()) {
            auto own = std::make_unique<QTranslator>();
            // Also finds quillmere_ja.qm for "ja_JP".
            if (!own->load(QStringLiteral("quillmere_") + language, folder)) {
                continue;
            }
            m_language = own->language();
            auto qt = std::make_unique<QTranslator>();
            // Optional: if Qt's file is not found, the program's own translation is still
            // installed.
            if (qt->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(qt.get());
                m_translators.push_back(std::move(qt));
            }
            // Installed last, so asked first: where it words one of Qt's
            // own texts (the folder picker's) as the window does, it wins.
            QCoreApplication::installTranslator(own.get());
            // Moving the pointer leaves the translator at the address just installed.
            m_translators.push_back(std::move(own));
            return;
        }
    }
}

WindowTranslations::~WindowTranslations() {
    for (const std::unique_ptr<QTranslator>& translator : m_translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
}
