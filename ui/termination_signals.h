// SIGTERM and SIGHUP, which a desktop session sends its programs when it ends,
// SIGINT from the terminal it was started in, and every other stop signal
// (engine/runner/stop_signals.h), as a close of the window that nobody is there to
// confirm: a running job ends as closing the window ends it, its lines reach
// dl.log, and the program ends. A stop signal that reports a fault of the
// program (a bus error, abort()) ends it at once instead.
#pragma once

#include <QObject>

#include <csignal>
#include <utility>
#include <vector>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Catches the stop signals from now on. The handler only writes the
    // signal's number into a pipe; the GUI thread reads it from there in its
    // event loop and then ends the job of every main window and leaves every
    // event loop. One object at a time; create it after the QApplication.
    TerminationSignals();
    // Gives the signals back the actions they had before.
    ~TerminationSignals() override;

    // 0 until a signal has been handled, then 128 + its number: the status
    // that the program exits with.
    int ExitStatus() const { return m_exitStatus; }

private:
    void OnSignal();

    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_exitStatus = 0;
    std::vector<std::pair<int, struct sigaction>> m_previous;
};
