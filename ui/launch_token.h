// What a desktop's launcher hands a start: a token that lets the window the
// start shows take the focus, and whose use ends the launcher's busy cursor.
// A later start that only raises the running copy hands it on.
#pragma once

#include <QByteArray>

class QWidget;

struct LaunchToken {
    QByteArray activationToken; // XDG_ACTIVATION_TOKEN, Wayland's activation
    QByteArray startupId;       // DESKTOP_STARTUP_ID, X11's startup notification

    // Read from the environment. Call it before QApplication is built: its
    // X11 platform takes DESKTOP_STARTUP_ID out of the environment.
    static LaunchToken FromEnvironment();

    // What a later start sends to the running copy, and how it reads it back.
    // Only the two fields are read, each when it is a text of at most a few
    // hundred printable bytes; anything else is dropped.
    QByteArray ToMessage() const;
    static LaunchToken FromMessage(const QByteArray& message);

    bool operator==(const LaunchToken&) const = default;
};

// A later start that could hand the launch to nobody ends the launcher's
// startup notification itself.
void EndLaunch(const LaunchToken& launch);

// Activates window, which has just been shown and raised for a later start,
// with that start's token where the platform takes one: on X11 it answers
// the startup notification and activates as of the launch's time; on Wayland
// Qt activates with the token. Where the compositor offers no activation,
// one line on standard error says so, once.
void ActivateForLaunch(QWidget& window, const LaunchToken& launch);
