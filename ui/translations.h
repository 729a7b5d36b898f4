// The window in the user's language: the program's own texts and Qt's (the
// buttons of the message boxes, the folder picker). English, the texts the
// program is written in, needs no translation and is the fallback.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

// The languages the user asked for, most wanted first, as gettext reads the
// environment: the locale of messages is LC_ALL, else LC_MESSAGES, else LANG;
// when it is C or POSIX (or unset), nothing is translated and LANGUAGE is
// passed over; otherwise LANGUAGE, a list separated by colons, comes first,
// then that locale. Each entry is a locale name without its codeset and
// modifier ("ja_JP"). An entry of English ends the list: the program's own
// texts are English.
QStringList UiLanguagesFromEnvironment();

// Where the program's translations (quillmere_<language>.qm) are looked for,
// in order: quillmere/translations in the user's and then the system's data
// folders ($XDG_DATA_HOME, else ~/.local/share; $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share), where they are installed, then the
// copies built into the program.
QStringList TranslationFolders();

// Installs, for the first of languages that the program has a translation
// for, that translation and Qt's own for the same language; none when no
// language matches. Removes them again when it goes. Needs the application
// object.
class WindowTranslations {
public:
    explicit WindowTranslations(const QStringList& languages = UiLanguagesFromEnvironment());
    ~WindowTranslations();
    WindowTranslations(const WindowTranslations&) = delete;
    WindowTranslations& operator=(const WindowTranslations&) = delete;

    // The language whose translation is installed ("ja"), or empty: English.
    QString Language() const { return m_language; }

private:
    QString m_language;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
