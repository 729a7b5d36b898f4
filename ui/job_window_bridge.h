// The window operations of a running job, carried out on the GUI thread for
// the worker. Every operation comes from the worker thread; the constructor,
// Release and the destructor run on the GUI thread. Each call checks that it
// runs on its thread (ui/gui_thread.h).
#pragma once

#include "engine/job/job_notes.h"
#include "engine/job/job_window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QObject;
class QProgressBar;
class QWidget;

class JobWindowBridge final : public JobNotifyTarget,
                              public JobStatusLine,
                              public JobProgressBar,
                              public JobNotes {
public:
    // window receives the job's events and owns its message boxes; status and
    // progress are its controls. All three outlive the bridge.
    JobWindowBridge(QWidget& window, QLabel& status, QProgressBar& progress);
    ~JobWindowBridge() override;

    JobWindowBridge(const JobWindowBridge&) = delete;
    JobWindowBridge& operator=(const JobWindowBridge&) = delete;

    // Posts the notification to the window, which handles them in order.
    void PostJobMessage(unsigned message, const JobProgress& values) override;
    // Shows the program's standard message box on the GUI thread and returns
    // when the user has closed it.
    void ShowJobMessage(const CoreMessage& text) override;
    // Each returns when the GUI thread has carried it out.
    void SetStatusText(const CoreMessage& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int pos) override;
    // Kept for the box that closes the job: a note is about a file already
    // saved, and a box of its own would hold up the numbers after it.
    void ShowJobNote(const CoreMessage& text) override;

    // GUI thread: the notes of the job so far, oldest first.
    [[nodiscard]] std::vector<CoreMessage> Notes() const;

    // Ends the bridge's service before the GUI thread waits for the worker:
    // an operation that waits is woken, a failure box that is open is closed,
    // and every later operation returns at once without effect, so the worker
    // never waits for a GUI thread that is waiting for it.
    void Release();

private:
    struct State;
    using Operation = std::function<void(State& state)>;

    // Queues operation for the GUI thread and waits until it has run there
    // or the bridge has been released.
    void RunOnGuiThread(Operation operation);

    QWidget& m_window;
    QLabel& m_status;
    QProgressBar& m_progress;
    // Shared with the receiver of the hand-overs on the GUI thread, which may
    // outlive the bridge once it has been released.
    std::shared_ptr<State> m_state;
    // A child of the window; deleted later than the bridge.
    QObject* m_receiver = nullptr;
};
