// One copy per user: the run-once lock, the channel through which a later
// start raises the running copy's window, and both paths of CMainApp, each in
// a private runtime folder.
#include "ui/about_dlg.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/raise_channel.h"
#include "ui/run_once_lock.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Leaves a socket file at path with nobody listening, as a crash does.
bool LeaveDeadSocket(const QString& path) {
    const std::string name = Bytes(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof(address.sun_path)) {
        return false;
    }
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

QList<CMainDlg*> VisibleMainWindows() {
    QList<CMainDlg*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CMainDlg*>(widget); dlg != nullptr && dlg->isVisible()) {
            found << dlg;
        }
    }
    return found;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockIsExclusiveUntilReleased();
    void lockInAFolderThatDoesNotExist();
    void childProcessesDoNotInheritTheLock();
    void raiseRestoresAMinimisedWindow();
    void raiseShowsTheAboutBoxWhenOpen();
    void raiseWithNobodyListening();
    void listenerReplacesASocketLeftByACrash();
    void secondStartRaisesTheRunningCopyAndEnds();
    void firstStartRunsTheWindowAndHoldsTheLock();

private:
    QString LockPath() const { return m_runtime->filePath(S(RunOnceName)); }
    QString SocketPath() const { return LockPath() + S(".socket"); }

    std::unique_ptr<QTemporaryDir> m_runtime;
};

void SingleInstanceTest::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
}

void SingleInstanceTest::cleanup() {
    m_runtime.reset();
}

void SingleInstanceTest::lockIsExclusiveUntilReleased() {
    std::optional<RunOnceLock> first(std::in_place, Bytes(LockPath()));
    QCOMPARE(first->GetState(), RunOnceLock::State::Acquired);
    {
        const RunOnceLock second(Bytes(LockPath()));
        QCOMPARE(second.GetState(), RunOnceLock::State::HeldElsewhere);
    }
    QCOMPARE(first->GetState(), RunOnceLock::State::Acquired);
    first.reset();
    const RunOnceLock third(Bytes(LockPath()));
    QCOMPARE(third.GetState(), RunOnceLock::State::Acquired);
}

void SingleInstanceTest::lockInAFolderThatDoesNotExist() {
    const RunOnceLock lock(Bytes(m_runtime->filePath(S("missing/")) + S(RunOnceName)));
    QCOMPARE(lock.GetState(), RunOnceLock::State::Failed);
}

void SingleInstanceTest::childProcessesDoNotInheritTheLock() {
    // A browser started from the window outlives it; it must not keep the
    // lock and so shut every later start out.
    QProcess child;
    {
        const RunOnceLock lock(Bytes(LockPath()));
        QCOMPARE(lock.GetState(), RunOnceLock::State::Acquired);
        child.start(S("/bin/sleep"), {S("30")});
        QVERIFY(child.waitForStarted());
    }
    const RunOnceLock next(Bytes(LockPath()));
    child.kill();
    child.waitForFinished();
    QCOMPARE(next.GetState(), RunOnceLock::State::Acquired);
}

void SingleInstanceTest::raiseRestoresAMinimisedWindow() {
    CMainDlg dlg;
    dlg.showMinimized();
    QTRY_VERIFY(dlg.isMinimized());
    RaiseListener listener(dlg);
    QVERIFY(listener.Listen(SocketPath()));

    QVERIFY(RequestRaise(SocketPath()));

    QTRY_VERIFY(!dlg.isMinimized());
    QVERIFY(dlg.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &dlg);
}

void SingleInstanceTest::raiseShowsTheAboutBoxWhenOpen() {
    CMainDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    RaiseListener listener(dlg);
    QVERIFY(listener.Listen(SocketPath()));

    bool raised = false;
    QTimer::singleShot(0, this, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (about == nullptr) {
            return;
        }
        about->showMinimized();
        if (RequestRaise(SocketPath())) {
            raised = QTest::qWaitFor(
                [&] { return !about->isMinimized() && QApplication::activeWindow() == about; });
        }
        about->accept();
    });
    CAboutDlg about(&dlg);
    about.exec();
    QVERIFY(raised);
}

void SingleInstanceTest::raiseWithNobodyListening() {
    QVERIFY(!RequestRaise(SocketPath()));
    QVERIFY(LeaveDeadSocket(SocketPath()));
    QVERIFY(!RequestRaise(SocketPath()));
}

void SingleInstanceTest::listenerReplacesASocketLeftByACrash() {
    QVERIFY(LeaveDeadSocket(SocketPath()));
    CMainDlg dlg;
    dlg.showMinimized();
    RaiseListener listener(dlg);
    QVERIFY(listener.Listen(SocketPath()));
    QVERIFY(RequestRaise(SocketPath()));
    QTRY_VERIFY(!dlg.isMinimized());
}

void SingleInstanceTest::secondStartRaisesTheRunningCopyAndEnds() {
    // The running copy: this test, holding the lock and listening.
    const RunOnceLock running(Bytes(LockPath()));
    QCOMPARE(running.GetState(), RunOnceLock::State::Acquired);
    CMainDlg runningWindow;
    runningWindow.showMinimized();
    RaiseListener listener(runningWindow);
    QVERIFY(listener.Listen(SocketPath()));

    CMainApp second(m_runtime->path());
    QCOMPARE(second.LockPath(), LockPath());
    QCOMPARE(second.SocketPath(), SocketPath());
    second.InitInstance(); // returns at once: a modal window would block here

    // No window of its own, and the running copy's window restored.
    QCOMPARE(VisibleMainWindows(), QList<CMainDlg*>{&runningWindow});
    QTRY_VERIFY(!runningWindow.isMinimized());
}

void SingleInstanceTest::firstStartRunsTheWindowAndHoldsTheLock() {
    QVERIFY(LeaveDeadSocket(SocketPath())); // a crashed copy was here before
    std::optional<CMainApp> app(std::in_place, m_runtime->path());

    struct Seen {
        bool windowShown = false;
        bool lockHeld = false;
        bool answersRaise = false;
    } seen;
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<CMainDlg*>(QApplication::activeModalWidget());
        if (dlg == nullptr) {
            return;
        }
        seen.windowShown = dlg->isVisible();
        seen.lockHeld =
            RunOnceLock(Bytes(LockPath())).GetState() == RunOnceLock::State::HeldElsewhere;
        seen.answersRaise = RequestRaise(SocketPath());
        dlg->close();
    });
    app->InitInstance();

    QVERIFY(seen.windowShown);
    QVERIFY(seen.lockHeld);
    QVERIFY(seen.answersRaise);
    // The lock lasts as long as the application object, that is the process.
    QCOMPARE(RunOnceLock(Bytes(LockPath())).GetState(), RunOnceLock::State::HeldElsewhere);
    app.reset();
    QCOMPARE(RunOnceLock(Bytes(LockPath())).GetState(), RunOnceLock::State::Acquired);
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
