// The "Online Help" link and F1 of the real window: which of the two browser
// programs is started, and with what. The browsers are small scripts in a
// private PATH, so no real browser ever starts.
#include "settings.h"
#include "ui/main_dlg.h"
#include "ui/notify_label.h"
#include "ui/online_help.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

const QString kFirst = S(HelpBrowsers[0]);
const QString kSecond = S(HelpBrowsers[1]);

struct Start {
    QString program;
    QStringList arguments;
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
};

void OnlineHelpTest::init() {
    m_path = std::make_unique<QTemporaryDir>();
    QVERIFY(m_path->isValid());
    m_savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_path->path()));
    m_starts.clear();
    m_dlg = std::make_unique<CMainDlg>();
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
}

void OnlineHelpTest::cleanup() {
    m_dlg.reset();
    SetHelpStarterHookForTesting({});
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
    // How the hook answers a start of the first browser: started, or the error.
    QTest::addColumn<int>("firstResult");
    QTest::addColumn<QStringList>("started");

    constexpr int started = -1;
    QTest::newRow("both installed")
        << QStringList{kFirst, kSecond} << started << QStringList{kFirst};
    QTest::newRow("only the second") << QStringList{kSecond} << started << QStringList{kSecond};
    QTest::newRow("only the first") << QStringList{kFirst} << started << QStringList{kFirst};
    QTest::newRow("none") << QStringList{} << started << QStringList{};
    QTest::newRow("first fails to start")
        << QStringList{kFirst, kSecond} << static_cast<int>(QProcess::FailedToStart)
        << QStringList{kFirst, kSecond};
    QTest::newRow("first fails otherwise")
        << QStringList{kFirst, kSecond} << static_cast<int>(QProcess::UnknownError)
        << QStringList{kFirst};
}

void OnlineHelpTest::choiceOfBrowser() {
    QFETCH(QStringList, installed);
    QFETCH(int, firstResult);
    QFETCH(QStringList, started);
    for (const QString& name : installed) {
        InstallBrowser(name);
    }
    SetHelpStarterHookForTesting(
        [&](const QString& program, const QStringList& arguments, QProcess::ProcessError& error) {
            m_starts.append({program, arguments});
            if (QFileInfo(program).fileName() == kFirst && firstResult >= 0) {
                error = static_cast<QProcess::ProcessError>(firstResult);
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
}

void OnlineHelpTest::f1OpensTheHelp() {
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
    InstallBrowser(kFirst);
    InstallBrowser(kSecond);
    ClickHelpLink();
    QTRY_VERIFY(QFile::exists(ArgsFileOf(kFirst)));
    QFile args(ArgsFileOf(kFirst));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray(HelpUrl) + '\n');
    QVERIFY(!QFile::exists(ArgsFileOf(kSecond)));
}

void OnlineHelpTest::secondBrowserWhenTheFirstCannotStart() {
    // Found on PATH, but its interpreter does not exist: the start fails.
    InstallBrowser(kFirst, "#!/nonexistent/interpreter");
    InstallBrowser(kSecond);
    ClickHelpLink();
    QTRY_VERIFY(QFile::exists(ArgsFileOf(kSecond)));
    QFile args(ArgsFileOf(kSecond));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray(HelpUrl) + '\n');
}

QTEST_MAIN(OnlineHelpTest)
#include "online_help_test.moc"
