// How a later start reaches the running copy: it connects to a local socket
// that the running copy listens on, and the connection alone means "show
// your window".
#pragma once

#include <QLocalServer>
#include <QObject>

class QString;
class QWidget;

// The running copy's end.
class RaiseListener : public QObject {
public:
    explicit RaiseListener(QWidget& mainWindow, QObject* parent = nullptr);

    // Listens at path, first removing a socket that a crashed copy left
    // there. Only the holder of the run-once lock may do this, or it would
    // take the socket away from a running copy.
    bool Listen(const QString& path);

private:
    // Shows the top window, the open modal box if there is one and otherwise
    // the main window, normally and in front.
    void OnRaiseRequest();

    QWidget& m_mainWindow;
    QLocalServer m_server;
};

// A later start's end: asks the copy listening at path to show its window.
// Returns whether a copy was reached.
bool RequestRaise(const QString& path);
