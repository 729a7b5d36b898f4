#include "ui/termination_signals.h"

#include "engine/runner/stop_signals.h"
#include "ui/gui_thread.h"
#include "ui/main_dlg.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end, for the handler; -1 while no object lives.
volatile sig_atomic_t handlerWriteFd = -1;

// Only async-signal-safe calls here: one write, errno kept for the code the
// signal interrupted.
extern "C" void OnTerminationSignal(int signal, siginfo_t* info, void*) {
    switch (MeaningOf(signal, info)) {
    case SignalMeaning::Fault:
        EndForFault(signal);
        return;
    case SignalMeaning::Ignore:
        return;
    case SignalMeaning::Stop:
        break;
    }
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal that will be handled.
    [[maybe_unused]] const ssize_t written = ::write(handlerWriteFd, &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        qWarning("quillmere: no pipe for the termination signals: %s", std::strerror(errno));
        return;
    }
    m_readFd = fds[0];
    handlerWriteFd = fds[1];
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::OnSignal);

    struct sigaction action {};
    action.sa_sigaction = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The signal may reach any thread; the calls it interrupts go on.
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int signal : StopSignals()) {
        struct sigaction previous {};
        if (::sigaction(signal, &action, &previous) == 0) {
            m_previous.push_back({signal, previous});
        }
    }
}

TerminationSignals::~TerminationSignals() {
    if (m_readFd < 0) {
        return;
    }
    for (const auto& [signal, previous] : m_previous) {
        ::sigaction(signal, &previous, nullptr);
    }
    ::close(handlerWriteFd);
    handlerWriteFd = -1;
    ::close(m_readFd);
}

void TerminationSignals::OnSignal() {
    ExpectGuiThread();
    unsigned char number = 0;
    if (::read(m_readFd, &number, 1) != 1) {
        return;
    }
    // The first signal decides; the end of the job runs once.
    m_notifier->setEnabled(false);
    m_exitStatus = 128 + number;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CMainDlg*>(widget)) {
            dialog->EndForTermination();
        }
    }
    // Every loop ends, a box's or the About box's as well as the window's;
    // one that would start from now on returns at once.
    QCoreApplication::exit(m_exitStatus);
}
