// The notice of a missing font for the window's language, against the fonts
// that fontconfig really finds: a configuration of the test's own that names
// only the font folders the test is given (QUILLMERE_TEST_FONT_DIRS, separated
// by colons), and whether a notice is due (QUILLMERE_TEST_NOTICE, 1 or 0).
#include "ui/language_font.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class LanguageFontTest : public QObject {
    Q_OBJECT

private slots:
    void japanese();
    void englishNeedsNone();
};

void LanguageFontTest::japanese() {
    const QString notice = MissingFontNotice(QStringLiteral("ja"));
    if (qEnvironmentVariable("QUILLMERE_TEST_NOTICE") == QLatin1String("1")) {
        QCOMPARE(notice, QStringLiteral("language_font_test: no font for Japanese is installed, so "
                                        "the window's texts show as empty boxes; install one, for "
                                        "example: sudo apt install fonts-ipafont-gothic"));
    } else {
        QCOMPARE(notice, QString());
    }
}

void LanguageFontTest::englishNeedsNone() {
    QCOMPARE(MissingFontNotice(QString()), QString());
    QCOMPARE(MissingFontNotice(QStringLiteral("en")), QString());
}

int main(int argc, char** argv) {
    // fontconfig reads its configuration when Qt first asks for a font: it is
    // written before the application exists.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return 1;
    }
    QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n");
    for (const QString& dir : qEnvironmentVariable("QUILLMERE_TEST_FONT_DIRS").split(u':')) {
        config += QStringLiteral("  <dir>%1</dir>\n").arg(dir);
    }
    config += QStringLiteral("  <cachedir>%1</cachedir>\n</fontconfig>\n").arg(folder.path());
    QFile file(folder.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        return 1;
    }
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));

    QApplication application(argc, argv);
    LanguageFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_font_test.moc"
