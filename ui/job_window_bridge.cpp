#include "ui/job_window_bridge.h"

#include "ui/core_texts.h"
#include "ui/gui_thread.h"
#include "ui/job_events.h"
#include "ui/message_box.h"
#include "ui/progress_position.h"
#include "ui/status_line.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>

#include <condition_variable>
#include <mutex>

struct JobWindowBridge::State {
    std::mutex mutex;
    std::condition_variable woken;
    bool released = false;       // guarded by mutex
    unsigned long long done = 0; // operations carried out; guarded by mutex
    // The failure box while it is open; GUI thread only.
    QPointer<QMessageBox> openBox;

    bool Released() {
        const std::lock_guard lock(mutex);
        return released;
    }
};

JobWindowBridge::JobWindowBridge(QWidget& window, QLabel& status, QProgressBar& progress)
    : m_window(window), m_status(status), m_progress(progress), m_state(std::make_shared<State>()) {
    ExpectGuiThread();
}

JobWindowBridge::~JobWindowBridge() {
    ExpectGuiThread();
    Release();
}

void JobWindowBridge::Release() {
    ExpectGuiThread();
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->released = true;
    }
    m_state->woken.notify_all();
    if (m_state->openBox) {
        m_state->openBox->done(QMessageBox::Ok);
    }
}

void JobWindowBridge::RunOnGuiThread(std::function<void()> operation) {
    ExpectOffGuiThread();
    std::unique_lock lock(m_state->mutex);
    if (m_state->released) {
        return;
    }
    // Only the worker calls, one operation at a time, so the count tells when
    // this one has run.
    const unsigned long long ticket = m_state->done + 1;
    // With the window as context, an operation still queued when the window
    // goes is dropped with it.
    QMetaObject::invokeMethod(
        &m_window,
        [state = m_state, operation = std::move(operation)] {
            if (state->Released()) {
                return;
            }
            operation();
            {
                const std::lock_guard doneLock(state->mutex);
                ++state->done;
            }
            state->woken.notify_all();
        },
        Qt::QueuedConnection);
    m_state->woken.wait(lock,
                        [this, ticket] { return m_state->released || m_state->done >= ticket; });
}

void JobWindowBridge::PostJobMessage(unsigned message, const JobProgress& values) {
    // Under the lock, so that nothing is posted once the bridge is released.
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->released) {
        QCoreApplication::postEvent(&m_window, new JobEvent(message, values));
    }
}

void JobWindowBridge::ShowJobMessage(const std::string& text) {
    RunOnGuiThread([state = m_state, &window = m_window, text] {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), WindowText(text),
                        QMessageBox::Ok, &window);
        state->openBox = &box;
        RunMessageBox(box);
        state->openBox = nullptr;
    });
}

void JobWindowBridge::SetStatusText(const std::string& text) {
    RunOnGuiThread([&status = m_status, text] { SetStatusLine(status, WindowText(text)); });
}

void JobWindowBridge::SetProgressRange(int lower, int upper) {
    RunOnGuiThread([&progress = m_progress, lower, upper] { progress.setRange(lower, upper); });
}

void JobWindowBridge::SetProgressPos(int pos) {
    RunOnGuiThread([&progress = m_progress, pos] { SetProgressPosition(progress, pos); });
}
