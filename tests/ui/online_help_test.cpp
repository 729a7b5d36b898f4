// The "Online Help" link and F1 of the real window: which of the browser
// programs is started, and with what, and when the desktop's default browser
// is asked instead. The browsers are small scripts in a private PATH, so no
// real browser ever starts; the default browser is a URL handler of the test.
#include "settings.h"
#include "shown_box.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/notify_label.h"
#include "ui/online_help.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// The build may name any number of browsers; the tests use up to two.
const QString kFirst = HelpBrowsers.size() > 0 ? S(HelpBrowsers[0]) : QString();
const QString kSecond = HelpBrowsers.size() > 1 ? S(HelpBrowsers[1]) : QString();

struct Start {
    QString program;
    QStringList arguments;
};

// Stands in for the desktop's default browser.
class DefaultBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> m_opened;
public slots:
    void Open(const QUrl& url) { m_opened.append(url); }
};

} // namespace

class OnlineHelpTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choiceOfBrowser_data();
    void choiceOfBrowser();
    void f1OpensTheHelp();
    void startsTheRealProgram();
    void secondBrowserWhenTheFirstCannotStart();
    void defaultBrowserWhenNoneCanStart();
    void theAddressInABoxWhenNothingOpensIt();

private:
    // A script named name in the private PATH that writes its arguments to
    // the file name + ".args" beside it.
    void InstallBrowser(const QString& name, const QByteArray& firstLine = "#!/bin/sh");
    QString ArgsFileOf(const QString& name) const;
    void ClickHelpLink();

    std::unique_ptr<QTemporaryDir> m_path;
    QByteArray m_savedPath;
    std::unique_ptr<CMainDlg> m_dlg;
    QList<Start> m_starts;
    DefaultBrowser m_defaultBrowser;
};

void OnlineHelpTest::init() {
    m_path = std::make_unique<QTemporaryDir>();
    QVERIFY(m_path->isValid());
    m_savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_path->path()));
    m_starts.clear();
    m_defaultBrowser.m_opened.clear();
    QDesktopServices::setUrlHandler(QUrl(S(HelpUrl)).scheme(), &m_defaultBrowser, "Open");
    m_dlg = std::make_unique<CMainDlg>();
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
}

void OnlineHelpTest::cleanup() {
    m_dlg.reset();
    SetHelpStarterHookForTesting({});
    QDesktopServices::unsetUrlHandler(QUrl(S(HelpUrl)).scheme());
    qputenv("PATH", m_savedPath);
    m_path.reset();
}

void OnlineHelpTest::InstallBrowser(const QString& name, const QByteArray& firstLine) {
    QFile script(m_path->filePath(name));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // PATH holds nothing else, so the script names mv in full.
    script.write(firstLine + "\nprintf '%s\\n' \"$@\" > \"$0.args.part\" && "
                             "/bin/mv \"$0.args.part\" \"$0.args\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
}

QString OnlineHelpTest::ArgsFileOf(const QString& name) const {
    return m_path->filePath(name + S(".args"));
}

void OnlineHelpTest::ClickHelpLink() {
    QTest::mouseClick(m_dlg->findChild<NotifyLabel*>(S("IDC_HELP_LINK")), Qt::LeftButton);
}

void OnlineHelpTest::choiceOfBrowser_data() {
    QTest::addColumn<QStringList>("installed");
    // How the hook answers the start of a browser not named here: started.
    QTest::addColumn<QStringList>("failToStart");
    QTest::addColumn<QStringList>("failOtherwise");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<bool>("defaultBrowser");

    const QStringList none;
    const QStringList first{kFirst};
    const QStringList second{kSecond};
    const QStringList both{kFirst, kSecond};
    QTest::newRow("both installed") << both << none << none << first << false;
    QTest::newRow("only the second") << second << none << none << second << false;
    QTest::newRow("only the first") << first << none << none << first << false;
    QTest::newRow("none") << none << none << none << none << true;
    QTest::newRow("first fails to start") << both << first << none << both << false;
    QTest::newRow("first fails otherwise") << both << none << first << first << false;
    QTest::newRow("both fail to start") << both << both << none << both << true;
    QTest::newRow("the only one fails to start") << first << first << none << first << true;
    QTest::newRow("the second fails otherwise") << both << first << second << both << false;
}

void OnlineHelpTest::choiceOfBrowser() {
    QFETCH(QStringList, installed);
    QFETCH(QStringList, failToStart);
    QFETCH(QStringList, failOtherwise);
    QFETCH(QStringList, started);
    QFETCH(bool, defaultBrowser);
    if (installed.contains(QString()) || installed.removeDuplicates() > 0) {
        QSKIP("the build names fewer browsers than this case needs");
    }
    for (const QString& name : installed) {
        InstallBrowser(name);
    }
    SetHelpStarterHookForTesting([&](const QString& program, const QStringList& arguments,
                                     QProcess::ProcessError& error) {
        m_starts.append({program, arguments});
        const QString name = QFileInfo(program).fileName();
        if (failToStart.contains(name) || failOtherwise.contains(name)) {
            error = failToStart.contains(name) ? QProcess::FailedToStart : QProcess::UnknownError;
            return false;
        }
        return true;
    });

    ClickHelpLink();

    QCOMPARE(m_starts.size(), started.size());
    for (qsizetype i = 0; i < started.size(); ++i) {
        // The program is the one PATH gives, with the help address alone as argument.
        QCOMPARE(m_starts[i].program, m_path->filePath(started[i]));
        QCOMPARE(m_starts[i].arguments, QStringList{S(HelpUrl)});
    }
    QCOMPARE(m_defaultBrowser.m_opened,
             defaultBrowser ? QList<QUrl>{QUrl(S(HelpUrl))} : QList<QUrl>{});
}

void OnlineHelpTest::f1OpensTheHelp() {
    if (kFirst.isEmpty()) {
        QSKIP("the build names no browser");
    }
    InstallBrowser(kFirst);
    SetHelpStarterHookForTesting(
        [&](const QString& program, const QStringList& arguments, QProcess::ProcessError&) {
            m_starts.append({program, arguments});
            return true;
        });
    m_dlg->m_editPatents->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(m_starts.size(), 1);
    QCOMPARE(m_starts[0].program, m_path->filePath(kFirst));
}

void OnlineHelpTest::startsTheRealProgram() {
    if (kFirst.isEmpty()) {
        QSKIP("the build names no browser");
    }
    InstallBrowser(kFirst);
    if (!kSecond.isEmpty()) {
        InstallBrowser(kSecond);
    }
    ClickHelpLink();
    QTRY_VERIFY(QFile::exists(ArgsFileOf(kFirst)));
    QFile args(ArgsFileOf(kFirst));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray(HelpUrl) + '\n');
    QVERIFY(kSecond.isEmpty() || !QFile::exists(ArgsFileOf(kSecond)));
    QVERIFY(m_defaultBrowser.m_opened.isEmpty());
}

void OnlineHelpTest::secondBrowserWhenTheFirstCannotStart() {
    if (kSecond.isEmpty()) {
        QSKIP("the build names fewer than two browsers");
    }
    // Found on PATH, but its interpreter does not exist: the start fails.
    InstallBrowser(kFirst, "#!/nonexistent/interpreter");
    InstallBrowser(kSecond);
    ClickHelpLink();
    QTRY_VERIFY(QFile::exists(ArgsFileOf(kSecond)));
    QFile args(ArgsFileOf(kSecond));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray(HelpUrl) + '\n');
    QVERIFY(m_defaultBrowser.m_opened.isEmpty());
}

void OnlineHelpTest::defaultBrowserWhenNoneCanStart() {
    // Every named browser is found and none of them can start.
    for (const char* browser : HelpBrowsers) {
        InstallBrowser(S(browser), "#!/nonexistent/interpreter");
    }
    ClickHelpLink();
    QCOMPARE(m_defaultBrowser.m_opened, QList<QUrl>{QUrl(S(HelpUrl))});
    for (const char* browser : HelpBrowsers) {
        QVERIFY(!QFile::exists(ArgsFileOf(S(browser))));
    }
}

// No browser on PATH and no default browser (the offscreen platform has
// none): the standard box gives the address, for the user to copy.
void OnlineHelpTest::theAddressInABoxWhenNothingOpensIt() {
    QDesktopServices::unsetUrlHandler(QUrl(S(HelpUrl)).scheme());
    QList<ShownBox> boxes;
    Qt::TextInteractionFlags flags;
    SetMessageBoxHookForTesting([&](QMessageBox& box) {
        boxes.append({box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
                      box.parentWidget(), true});
        flags = box.textInteractionFlags();
        return QMessageBox::Ok;
    });
    ClickHelpLink();
    SetMessageBoxHookForTesting({});

    QCOMPARE(boxes.size(), 1);
    const ShownBox& box = boxes.first();
    QCOMPARE(box.text, S("The online help could not be opened: no web browser was found. Its "
                         "address is:\n") +
                           S(HelpUrl));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, S("online_help_test"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner, m_dlg.get());
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
}

QTEST_MAIN(OnlineHelpTest)
#include "online_help_test.moc"
