#include "ui/job_window_bridge.h"

#include "ui/core_texts.h"
#include "ui/gui_thread.h"
#include "ui/job_events.h"
#include "ui/message_box.h"
#include "ui/progress_position.h"
#include "ui/status_line.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QProgressBar>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

namespace {

// A notification as the worker posted it, turned into its event on the GUI
// thread.
struct Notification {
    unsigned message = 0;
    JobProgress values;
};

QEvent::Type HandOverEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Takes the hand-overs on the GUI thread, one for each of its events. The end
// of the job that a delivery leads to asks for its deletion, which an event
// loop inside the delivery (a box's) may carry out before the delivery
// returns; so it copies what it needs before it delivers.
class HandOverReceiver final : public QObject {
public:
    HandOverReceiver(QObject& parent, std::function<void()> deliver)
        : QObject(&parent), m_deliver(std::move(deliver)) {}

protected:
    // The event is not looked at: the worker made it, and what passes from
    // the worker to this thread passes the state's mutex, where
    // ThreadSanitizer sees it, not Qt's queue, whose lock it cannot see.
    void customEvent(QEvent*) override {
        const std::function<void()> deliver = m_deliver;
        deliver();
    }

private:
    std::function<void()> m_deliver;
};

} // namespace

struct JobWindowBridge::State {
    std::mutex mutex;
    std::condition_variable woken;
    bool released = false;       // guarded by mutex
    unsigned long long done = 0; // operations carried out; guarded by mutex
    // What the worker has handed over and the GUI thread not yet taken,
    // oldest first, each with one event on its way to the receiver, so that
    // notifications and operations keep the order the worker gave them, among
    // themselves and among the GUI thread's other events; guarded by mutex.
    std::deque<std::variant<Notification, Operation>> handedOver;
    // The failure box while it is open; GUI thread only.
    QPointer<QMessageBox> openBox;
    // The job's notes; GUI thread only.
    std::vector<CoreMessage> notes;

    // On the worker, under the lock.
    void HandOver(std::variant<Notification, Operation> item, QObject& receiver) {
        handedOver.push_back(std::move(item));
        QCoreApplication::postEvent(&receiver, new QEvent(HandOverEventType()));
    }

    // On the GUI thread, for each event of the receiver: sends the oldest
    // notification to window, or carries out the oldest operation unless the
    // bridge has been released.
    void DeliverNext(QWidget& window) {
        ExpectGuiThread();
        std::variant<Notification, Operation> next;
        bool wasReleased = false;
        {
            const std::lock_guard lock(mutex);
            if (handedOver.empty()) {
                return;
            }
            next = std::move(handedOver.front());
            handedOver.pop_front();
            wasReleased = released;
        }
        if (auto* notification = std::get_if<Notification>(&next)) {
            JobEvent event(notification->message, std::move(notification->values));
            QCoreApplication::sendEvent(&window, &event);
            return;
        }
        if (wasReleased) {
            return;
        }
        std::get<Operation>(next)(*this);
        {
            const std::lock_guard lock(mutex);
            ++done;
        }
        woken.notify_all();
    }
};

JobWindowBridge::JobWindowBridge(QWidget& window, QLabel& status, QProgressBar& progress)
    : m_window(window), m_status(status), m_progress(progress), m_state(std::make_shared<State>()) {
    ExpectGuiThread();
    m_receiver =
        new HandOverReceiver(window, [state = m_state, &window] { state->DeliverNext(window); });
}

JobWindowBridge::~JobWindowBridge() {
    ExpectGuiThread();
    Release();
    // Later, not now: it may be delivering. Whatever it still has comes
    // first, as the events of a window would.
    m_receiver->deleteLater();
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

void JobWindowBridge::RunOnGuiThread(Operation operation) {
    ExpectOffGuiThread();
    std::unique_lock lock(m_state->mutex);
    if (m_state->released) {
        return;
    }
    // Only the worker calls, one operation at a time, so the count tells when
    // this one has run.
    const unsigned long long ticket = m_state->done + 1;
    m_state->HandOver(std::move(operation), *m_receiver);
    m_state->woken.wait(lock,
                        [this, ticket] { return m_state->released || m_state->done >= ticket; });
}

void JobWindowBridge::PostJobMessage(unsigned message, const JobProgress& values) {
    // Under the lock, so that nothing is posted once the bridge is released.
    const std::lock_guard lock(m_state->mutex);
    if (!m_state->released) {
        m_state->HandOver(Notification{message, values}, *m_receiver);
    }
}

void JobWindowBridge::ShowJobMessage(const CoreMessage& text) {
    RunOnGuiThread([&window = m_window, text](State& state) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), WindowText(text),
                        QMessageBox::Ok, &window);
        state.openBox = &box;
        RunMessageBox(box);
        state.openBox = nullptr;
    });
}

void JobWindowBridge::SetStatusText(const CoreMessage& text) {
    RunOnGuiThread([&status = m_status, text](State&) { SetStatusLine(status, WindowText(text)); });
}

void JobWindowBridge::ShowJobNote(const CoreMessage& text) {
    RunOnGuiThread([text](State& state) { state.notes.push_back(text); });
}

std::vector<CoreMessage> JobWindowBridge::Notes() const {
    ExpectGuiThread();
    return m_state->notes;
}

void JobWindowBridge::SetProgressRange(int lower, int upper) {
    RunOnGuiThread(
        [&progress = m_progress, lower, upper](State&) { progress.setRange(lower, upper); });
}

void JobWindowBridge::SetProgressPos(int pos) {
    RunOnGuiThread([&progress = m_progress, pos](State&) { SetProgressPosition(progress, pos); });
}
