// How a later start reaches the running copy: it connects to a local socket
// that the running copy listens on, and the connection means "show your
// window". The later start writes its launch token (if it has one) before it
// closes the connection, so that the running copy can answer the launch.
#pragma once

#include "ui/launch_token.h"

#include <QLocalServer>
#include <QObject>

#include <functional>

class QString;
class QWidget;

// What the running copy does with the window it has shown for a later
// start: activates it, with the start's token.
using LaunchActivator = std::function<void(QWidget& window, const LaunchToken& launch)>;

// The running copy's end.
class RaiseListener : public QObject {
public:
    explicit RaiseListener(QWidget& mainWindow, LaunchActivator activate = ActivateForLaunch,
                           QObject* parent = nullptr);
    // A connection still being read is dropped without raising anything.
    ~RaiseListener() override;

    // Listens at path, first removing a socket that a crashed copy left
    // there. Only the holder of the run-once lock may do this, or it would
    // take the socket away from a running copy.
    [[nodiscard]] bool Listen(const QString& path);

private:
    void OnConnection();
    // Shows the top window, the open modal box if there is one and otherwise
    // the main window, normally and in front, and activates it.
    void OnRaiseRequest(const LaunchToken& launch);

    QWidget& m_mainWindow;
    LaunchActivator m_activate;
    QLocalServer m_server;
};

// A later start's end: asks the copy listening at path to show its window
// for launch. Returns whether a copy was reached.
[[nodiscard]] bool RequestRaise(const QString& path, const LaunchToken& launch = {});
