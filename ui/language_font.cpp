#include "ui/language_font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLocale>

namespace {

struct Script {
    QLocale::Script script;
    QFontDatabase::WritingSystem writing;
    const char* package; // Debian's smallest font package for it
};

// The scripts of the window's translations that Latin fonts do not cover.
constexpr Script kScripts[] = {
    {QLocale::JapaneseScript, QFontDatabase::Japanese, "fonts-ipafont-gothic"},
};

} // namespace

QString MissingFontNotice(const QString& language) {
    if (language.isEmpty()) {
        return {};
    }
    const QLocale locale(language);
    for (const Script& script : kScripts) {
        if (locale.script() != script.script) {
            continue;
        }
        if (!QFontDatabase::families(script.writing).isEmpty()) {
            return {};
        }
        // In English whatever the language: it is the one text every reader
        // of a terminal can read when the font is missing.
        return QStringLiteral("%1: no font for %2 is installed, so the window's texts show as "
                              "empty boxes; install one, for example: sudo apt install %3")
            .arg(QCoreApplication::applicationName(), QLocale::languageToString(locale.language()),
                 QLatin1String(script.package));
    }
    return {};
}
