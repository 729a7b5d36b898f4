// One copy per user: the run-once lock, the channel through which a later
// start raises the running copy's window, and both paths of CMainApp, each in
// a private runtime folder.
#include "ui/about_dlg.h"
#include "ui/launch_token.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/raise_channel.h"
#include "ui/run_once_lock.h"
#include "utf8_text.h"

#include <QLocalSocket>
#include <QtTest>
#include <QtWidgets>

#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Checks the run-once lock, the raise socket beside it and the launch token, first one by one and
// then through CMainApp. A start that gets the lock runs the window and listens on the socket; a
// start that finds the lock held sends its launch there and returns. Both ends live in this one
// process, so a request may show its effect only after the event loop has turned, hence the QTRY
// checks. The lock and socket paths come from a temporary folder made anew for each test, which
// keeps the tests apart.
std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Leaves a socket file at path with nobody listening, as a crash does.
bool LeaveDeadSocket(const QString& path) {
    const std::string name = Bytes(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array. The test with >= keeps one byte for the closing zero, which the
    // zeroed struct supplies; a longer path fails here instead of being cut to another name.
    if (name.size() >= sizeof(address.sun_path)) {
        return false;
    }
    name.copy(address.sun_path, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file. Without a listen, connections to it are refused, and closing
    // the descriptor does not remove the file.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound;
}

// Hidden windows count as top-level widgets too, so visibility is checked as well as the type.
QList<CMainDlg*> VisibleMainWindows() {
    QList<CMainDlg*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dlg = qobject_cast<CMainDlg*>(widget); dlg != nullptr && dlg->isVisible()) {
            found << dlg;
        }
    }
    return found;
}

// Records what a listener would activate, for which launch.
struct Activations {
    // Both lists grow by one entry per activation, so equal indexes belong to the same request.
    QList<QWidget*> windows;
    QList<LaunchToken> launches;

    // The returned function holds a pointer to this object, which must therefore outlive the
    // listener. The tests declare it before the listener, so it is destroyed after it.
    LaunchActivator Recorder() {
        return [this](QWidget& window, const LaunchToken& launch) {
            windows << &window;
            launches << launch;
        };
    }
};

} // namespace

// Lets a LaunchToken be a column of the launchMessages table.
Q_DECLARE_METATYPE(LaunchToken)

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
    void theLaunchTravelsWithTheRequest();
    void aLaterStartHandsOverItsLaunch();
    void aPeerThatSaysNothingAndStaysStillRaises();
    void aPeerThatSendsTooMuchStillRaises();
    void aListenerGoneBeforeThePeerClosedRaisesNothing();
    void launchMessages_data();
    void launchMessages();
    void launchFromTheEnvironment();
    void firstStartRunsTheWindowAndHoldsTheLock();

private:
    QString LockPath() const { return m_runtime->filePath(S(RunOnceName)); }
    // The tests work on the files that CMainApp uses for the same folder;
    // secondStartRaisesTheRunningCopyAndEnds compares both paths.
    QString SocketPath() const { return LockPath() + S(".socket"); }

    // Replaced in init and deleted in cleanup, which removes the folder. The locks and listeners
    // are locals of the tests, so they are gone by then.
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
    // Held in an optional so that the lock can be released in the middle of the test. All three
    // locks are in one process, so they must exclude each other by object and not merely by
    // process.
    std::optional<RunOnceLock> first(std::in_place, Bytes(LockPath()));
    QCOMPARE(first->GetState(), RunOnceLock::State::Acquired);
    {
        // The losing lock is destroyed at the end of this block, and the first must still report
        // Acquired afterwards.
        const RunOnceLock second(Bytes(LockPath()));
        QCOMPARE(second.GetState(), RunOnceLock::State::HeldElsewhere);
    }
    QCOMPARE(first->GetState(), RunOnceLock::State::Acquired);
    first.reset();
    const RunOnceLock third(Bytes(LockPath()));
    QCOMPARE(third.GetState(), RunOnceLock::State::Acquired);
}

void SingleInstanceTest::lockInAFolderThatDoesNotExist() {
    // The folder "missing" is never created. The result must be Failed and not HeldElsewhere,
    // which would stand for a running copy.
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
    // The lock is tried while the child still runs; after the kill, an inherited descriptor would
    // be closed and the test would prove nothing. The result stays in next and is compared once
    // the child has ended.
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

    // Success means that the request was delivered; the window itself is restored later, from the
    // event loop.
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
    // exec blocks in its own event loop, so the request is queued beforehand and runs inside that
    // loop. The outcome goes into raised and is checked after exec has returned.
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
        // Closes the box whether or not the raise worked, or exec would not return.
        about->accept();
    });
    CAboutDlg about(&dlg);
    about.exec();
    QVERIFY(raised);
}

void SingleInstanceTest::raiseWithNobodyListening() {
    // Two ways of having no listener must both give false: no socket file at all, and a file that
    // nobody listens on.
    QVERIFY(!RequestRaise(SocketPath()));
    QVERIFY(LeaveDeadSocket(SocketPath()));
    QVERIFY(!RequestRaise(SocketPath()));
}

void SingleInstanceTest::listenerReplacesASocketLeftByACrash() {
    QVERIFY(LeaveDeadSocket(SocketPath()));
    CMainDlg dlg;
    dlg.showMinimized();
    RaiseListener listener(dlg);
    // Binding to a path that already exists fails, so Listen has to get rid of the dead file
    // first.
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
    // Were the paths different, the second start would find its lock free and open a window of its
    // own.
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

    // Filled in by the timer and checked after InitInstance has returned. A failing QVERIFY inside
    // the lambda would leave only the lambda, before the window is closed.
    struct Seen {
        bool windowShown = false;
        bool lockHeld = false;
        bool answersRaise = false;
    } seen;
    // InitInstance blocks while its modal window is open, so the checks are queued before the
    // call.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<CMainDlg*>(QApplication::activeModalWidget());
        if (dlg == nullptr) {
            return;
        }
        seen.windowShown = dlg->isVisible();
        seen.lockHeld =
            RunOnceLock(Bytes(LockPath())).GetState() == RunOnceLock::State::HeldElsewhere;
        // True only if the dead socket left above has been replaced by a listening one.
        seen.answersRaise = RequestRaise(SocketPath());
        // Ends the modal loop, so that InitInstance returns.
        dlg->close();
    });
    app->InitInstance();

    QVERIFY(seen.windowShown);
    QVERIFY(seen.lockHeld);
    QVERIFY(seen.answersRaise);
    // The lock lasts as long as the application object, that is the process.
    QCOMPARE(RunOnceLock(Bytes(LockPath())).GetState(), RunOnceLock::State::HeldElsewhere);
    // Destroying the application object releases the lock, and the next attempt gets it.
    app.reset();
    QCOMPARE(RunOnceLock(Bytes(LockPath())).GetState(), RunOnceLock::State::Acquired);
}

void SingleInstanceTest::theLaunchTravelsWithTheRequest() {
    CMainDlg dlg;
    dlg.show();
    Activations seen;
    RaiseListener listener(dlg, seen.Recorder());
    QVERIFY(listener.Listen(SocketPath()));

    const LaunchToken launch{"wayland-token-1", "host;1234;5678_TIME42"};
    // One request with a launch and one without: both must arrive, in this order, the second as an
    // empty token and not as a repeat of the first.
    QVERIFY(RequestRaise(SocketPath(), launch));
    QVERIFY(RequestRaise(SocketPath()));

    QTRY_COMPARE(seen.launches.size(), 2);
    QCOMPARE(seen.launches[0], launch);
    QCOMPARE(seen.launches[1], LaunchToken{});
    QCOMPARE(seen.windows, (QList<QWidget*>{&dlg, &dlg}));
}

void SingleInstanceTest::aLaterStartHandsOverItsLaunch() {
    const RunOnceLock running(Bytes(LockPath()));
    CMainDlg runningWindow;
    runningWindow.showMinimized();
    Activations seen;
    RaiseListener listener(runningWindow, seen.Recorder());
    QVERIFY(listener.Listen(SocketPath()));

    // Only the second value, the startup ID, is set; the empty activation token must arrive empty.
    const LaunchToken launch{{}, "second-start_TIME7"};
    CMainApp second(m_runtime->path(), launch);
    second.InitInstance();

    QTRY_COMPARE(seen.launches, QList<LaunchToken>{launch});
    QCOMPARE(seen.windows, QList<QWidget*>{&runningWindow});
    // The recorder merely notes the call, so the listener restores the window apart from the
    // activator.
    QVERIFY(!runningWindow.isMinimized());
}

void SingleInstanceTest::aPeerThatSaysNothingAndStaysStillRaises() {
    CMainDlg dlg;
    dlg.showMinimized();
    Activations seen;
    RaiseListener listener(dlg, seen.Recorder());
    QVERIFY(listener.Listen(SocketPath()));

    // A bare socket takes the place of RequestRaise, so that the test decides what is sent and
    // when the connection closes.
    QLocalSocket peer;
    peer.connectToServer(SocketPath());
    QVERIFY(peer.waitForConnected(2000));
    // Neither data nor a close: the request counts after a short wait.
    QTRY_COMPARE_WITH_TIMEOUT(seen.launches, QList<LaunchToken>{LaunchToken{}}, 10000);
    QVERIFY(!dlg.isMinimized());
    // The peer never disconnects, so this state shows that the listener closed the connection.
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
}

void SingleInstanceTest::aPeerThatSendsTooMuchStillRaises() {
    CMainDlg dlg;
    dlg.show();
    Activations seen;
    RaiseListener listener(dlg, seen.Recorder());
    QVERIFY(listener.Listen(SocketPath()));

    QLocalSocket peer;
    peer.connectToServer(SocketPath());
    QVERIFY(peer.waitForConnected(2000));
    // The value is 65536 bytes, far above the 512 that launchMessages_data accepts. The launch is
    // lost, but the request still counts.
    peer.write("DESKTOP_STARTUP_ID=" + QByteArray(64 * 1024, 'x'));
    QTRY_COMPARE(seen.launches.size(), 1);
    // Cut short, the value is too long to be taken.
    QCOMPARE(seen.launches[0], LaunchToken{});
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
}

void SingleInstanceTest::aListenerGoneBeforeThePeerClosedRaisesNothing() {
    CMainDlg dlg;
    Activations seen;
    // Held by pointer so that the listener can be destroyed while the peer is still connected.
    auto listener = std::make_unique<RaiseListener>(dlg, seen.Recorder());
    QVERIFY(listener->Listen(SocketPath()));
    QLocalSocket peer;
    peer.connectToServer(SocketPath());
    QVERIFY(peer.waitForConnected(2000));
    QTest::qWait(100); // the listener has taken the connection
    listener.reset();
    // Gives anything left over from the dropped connection time to run. The window was never
    // shown, so a visible one would mean a raise.
    QTest::qWait(100);
    QVERIFY(seen.launches.isEmpty());
    QVERIFY(!dlg.isVisible());
}

void SingleInstanceTest::launchMessages_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<LaunchToken>("launch");
    QTest::newRow("both") << QByteArray("XDG_ACTIVATION_TOKEN=abc\nDESKTOP_STARTUP_ID=id_TIME1\n")
                          << LaunchToken{"abc", "id_TIME1"};
    QTest::newRow("nothing") << QByteArray() << LaunchToken{};
    // The line is split at its first equals sign, so the value is "a b=c". The closing newline may
    // be missing.
    QTest::newRow("blanks and an equals sign stay in the value")
        << QByteArray("DESKTOP_STARTUP_ID=a b=c") << LaunchToken{{}, "a b=c"};
    QTest::newRow("other names are dropped")
        << QByteArray("PATH=/tmp\nDISPLAY=:9\nXDG_ACTIVATION_TOKEN=t") << LaunchToken{"t", {}};
    // Each value holds one control character, a carriage return and an escape, so both are dropped
    // and the token is empty.
    QTest::newRow("control characters drop the value")
        << QByteArray("XDG_ACTIVATION_TOKEN=a\rb\nDESKTOP_STARTUP_ID=x\x1by") << LaunchToken{};
    // The limit applies to the value alone: with the 19 bytes of name and equals sign this line
    // has 531 bytes and is still taken.
    QTest::newRow("512 bytes are taken") << QByteArray("DESKTOP_STARTUP_ID=" + QByteArray(512, 'i'))
                                         << LaunchToken{{}, QByteArray(512, 'i')};
    QTest::newRow("513 are not") << QByteArray("DESKTOP_STARTUP_ID=" + QByteArray(513, 'i'))
                                 << LaunchToken{};
    QTest::newRow("no equals sign") << QByteArray("DESKTOP_STARTUP_ID") << LaunchToken{};
}

void SingleInstanceTest::launchMessages() {
    QFETCH(QByteArray, message);
    QFETCH(LaunchToken, launch);
    QCOMPARE(LaunchToken::FromMessage(message), launch);
    // The accepted token must survive writing and reading again. The text itself may differ from
    // message, as dropped lines do not come back.
    QCOMPARE(LaunchToken::FromMessage(launch.ToMessage()), launch);
}

void SingleInstanceTest::launchFromTheEnvironment() {
    qputenv("XDG_ACTIVATION_TOKEN", "token-9");
    // The control character drops this value only; the activation token beside it is kept.
    qputenv("DESKTOP_STARTUP_ID", "bad\x01id");
    const LaunchToken launch = LaunchToken::FromEnvironment();
    // Unset before the first comparison, because a failing QCOMPARE returns at once and would
    // leave the variables to later tests.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    QCOMPARE(launch, (LaunchToken{"token-9", {}}));
    QCOMPARE(LaunchToken::FromEnvironment(), LaunchToken{});
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
