#include "ui/no_maximise.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// A compositor that grants a maximise answers within a round trip; one that
// refuses may never answer, and the size is fixed again after this long.
constexpr int kAnswerWaitMs = 2000;

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ReportFlags(const QWidget& window) {
    const bool present = window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    std::fprintf(stderr, "quillmere: window %s \"%s\": maximise hint %s\n",
                 window.metaObject()->className(), window.windowTitle().toUtf8().constData(),
                 present ? "present" : "absent");
    std::fflush(stderr);
}

// Watches one window: on a maximise, lifts the size bound of its platform
// window so that a compositor's maximised size is taken, asks for the normal
// state, and puts the bound back once the window has its own size again.
class MaximiseRefusal : public QObject {
public:
    explicit MaximiseRefusal(QWidget& window) : QObject(&window), m_window(window) {
        m_answerWait.setSingleShot(true);
        m_answerWait.setInterval(kAnswerWaitMs);
        connect(&m_answerWait, &QTimer::timeout, this, &MaximiseRefusal::FixSize);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show) {
            if (std::getenv("QUILLMERE_TEST_WINDOW_FLAGS") != nullptr) {
                ReportFlags(m_window);
            }
            Watch(m_window.windowHandle());
        } else if (watched == m_platformWindow && event->type() == QEvent::Resize) {
            OnResize();
        }
        return false;
    }

private:
    enum class Stage { Fixed, Lifted, Maximised };

    void Watch(QWindow* platformWindow) {
        if (platformWindow == nullptr || platformWindow == m_platformWindow || !OnWayland()) {
            return;
        }
        m_platformWindow = platformWindow;
        platformWindow->installEventFilter(this);
        connect(platformWindow, &QWindow::windowStateChanged, this, &MaximiseRefusal::OnState);
    }

    // Runs both when Qt's title bar asks for the state, before the request
    // leaves, and when the compositor reports it.
    void OnState(Qt::WindowState state) {
        if (state != Qt::WindowMaximized) {
            return;
        }
        if (m_stage == Stage::Fixed) {
            m_fixedSize = m_platformWindow->maximumSize();
            m_platformWindow->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            m_stage = Stage::Lifted;
            m_answerWait.start();
        }
        // Once the window has drawn itself at the maximised size: asked
        // before, a compositor (weston) takes the request for the state it
        // already has. The request leaves only when the compositor has
        // reported the maximised state; before, this just keeps the state
        // of the window what it is.
        QMetaObject::invokeMethod(this, &MaximiseRefusal::ShowNormally, Qt::QueuedConnection);
    }

    void ShowNormally() {
        if (m_platformWindow != nullptr) {
            m_platformWindow->setWindowStates(m_platformWindow->windowStates() &
                                              ~Qt::WindowMaximized);
        }
    }

    void OnResize() {
        const QSize size = m_platformWindow->size();
        if (m_stage == Stage::Lifted && size != m_fixedSize) {
            m_stage = Stage::Maximised;
            m_answerWait.stop();
        } else if (m_stage == Stage::Maximised && size == m_fixedSize) {
            FixSize();
        }
    }

    void FixSize() {
        m_answerWait.stop();
        m_stage = Stage::Fixed;
        m_platformWindow->setMaximumSize(m_fixedSize);
    }

    QWidget& m_window;
    QPointer<QWindow> m_platformWindow;
    Stage m_stage = Stage::Fixed;
    QSize m_fixedSize;
    QTimer m_answerWait;
};

} // namespace

void KeepFromMaximising(QWidget& window) {
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    window.installEventFilter(new MaximiseRefusal(window));
}
