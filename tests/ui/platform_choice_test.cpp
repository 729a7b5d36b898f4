// The platform the window asks Qt for when the user has chosen none, from
// the desktops found, and the one line when neither can start.
#include "ui/platform_choice.h"

#include <QtTest>

#include <string>

// Checks which platform string is chosen for a given set of found desktops and, where no platform
// is left, the exact text of the one-line message. The data function fills a table and the test
// function runs once for each row. No application object is created, so the checks themselves need
// no display. The metatype declaration lets the struct travel through a QtTest column.
Q_DECLARE_METATYPE(DesktopsFound)

class PlatformChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
};

void PlatformChoiceTest::choice_data() {
    QTest::addColumn<DesktopsFound>("desktops");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, DesktopsFound desktops, const char* platform,
                        const char* reasons) {
        // Only rows without a platform give reasons, so an empty string here means that no message
        // is expected.
        const QString message =
            *reasons == '\0'
                ? QString()
                : QStringLiteral("quillmere: no display (%1): the window needs a desktop session; "
                                 "quillmere-cli runs jobs without one\n")
                      .arg(QString::fromUtf8(reasons));
        QTest::newRow(name) << desktops << QString::fromUtf8(platform) << message;
    };
    row("a Wayland session", {"wayland-0", true, true, ":0", true}, "wayland;xcb", "");
    // xcb stays second in the list even though DISPLAY is empty and no X server answers.
    row("Wayland alone", {"wayland-0", true, true, "", false}, "wayland;xcb", "");
    row("no qt6-wayland: Xwayland, said nowhere", {"wayland-0", true, false, ":0", true}, "xcb",
        "");
    row("a compositor gone: Xwayland", {"wayland-0", false, true, ":0", true}, "xcb", "");
    row("X11 alone", {"", false, false, ":0", true}, "xcb", "");
    row("neither variable", {"", false, false, "", false}, "",
        "DISPLAY and WAYLAND_DISPLAY are unset");
    // Two reasons are joined by a comma, the Wayland one first.
    row("no qt6-wayland, no Xwayland", {"wayland-0", true, false, "", false}, "",
        "Qt's Wayland platform is not installed (Debian package qt6-wayland), DISPLAY is unset");
    row("nobody answers", {"wayland-9", false, true, ":99", false}, "",
        "no compositor answers at WAYLAND_DISPLAY=wayland-9, no X server answers at DISPLAY=:99");
    row("an X server gone", {"", false, false, ":99", false}, "",
        "WAYLAND_DISPLAY is unset, no X server answers at DISPLAY=:99");
}

void PlatformChoiceTest::choice() {
    QFETCH(DesktopsFound, desktops);
    QFETCH(QString, platform);
    QFETCH(QString, message);
    QCOMPARE(QString::fromStdString(ChoosePlatform(desktops)), platform);
    // With a platform chosen there is nothing to report, so the message is not asked for.
    if (platform.isEmpty()) {
        QCOMPARE(QString::fromStdString(NoDisplayMessage(desktops)), message);
    }
}

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "platform_choice_test.moc"
