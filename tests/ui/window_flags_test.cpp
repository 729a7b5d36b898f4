// Every top-level window of the program is of a fixed size and offers no
// maximise: the main window, the About box, the standard message box, the
// one with a selectable text and the confirmation box. Their flags, and
// those their platform windows hand to the window manager or compositor,
// lack the maximise hint; the main window and the About box keep their
// minimise and close buttons.
#include "ui/about_dlg.h"
#include "ui/confirm_box.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

class WindowFlagsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noWindowOffersMaximise();
};

namespace {

// A window as shown: its name for the report, its fixed size, its flags
// and its platform window's.
struct SeenWindow {
    QString name;
    bool fixedSize = false;
    Qt::WindowFlags flags;
    Qt::WindowFlags platformFlags;
};

SeenWindow Seen(const QString& name, const QWidget& window) {
    return {name, window.minimumSize() == window.maximumSize(), window.windowFlags(),
            window.windowHandle() != nullptr ? window.windowHandle()->flags() : Qt::WindowFlags()};
}

} // namespace

void WindowFlagsTest::initTestCase() {
    SetApplicationNameFromExecutable();
}

void WindowFlagsTest::cleanup() {
    SetMessageBoxHookForTesting({});
}

void WindowFlagsTest::noWindowOffersMaximise() {
    QList<SeenWindow> seen;
    SetMessageBoxHookForTesting([&seen](QMessageBox& box) {
        box.show();
        seen.append(Seen(S("box \"") + box.text() + S("\""), box));
        box.hide();
        return QMessageBox::Ok;
    });

    CMainDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CAboutDlg about(&dlg);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    ShowStandardMessage(&dlg, S("Downloading finished."));
    ShowSelectableMessage(&dlg, S("Its address is: ..."));
    ConfirmBox(&dlg, S("Confirm to close?"));

    // Every top-level window shown now, the boxes as they were shown.
    QCOMPARE(seen.size(), 3);
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            seen.append(Seen(S(window->metaObject()->className()), *window));
            ++shown;
        }
    }
    QCOMPARE(shown, 2);

    for (const SeenWindow& window : seen) {
        QVERIFY2(window.fixedSize, qPrintable(window.name));
        QVERIFY2(!window.flags.testFlag(Qt::WindowMaximizeButtonHint), qPrintable(window.name));
        QVERIFY2(!window.platformFlags.testFlag(Qt::WindowMaximizeButtonHint),
                 qPrintable(window.name));
        QVERIFY2(window.flags.testFlag(Qt::WindowCloseButtonHint), qPrintable(window.name));
    }
    QVERIFY(dlg.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

QTEST_MAIN(WindowFlagsTest)
#include "window_flags_test.moc"
