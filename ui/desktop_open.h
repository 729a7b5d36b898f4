// Starting a program of the desktop for the user (the file manager, a web
// browser) so that its window comes to the front: it is handed a token of
// its own launch, as a desktop's launcher hands one, where the platform
// gives one: a new XDG_ACTIVATION_TOKEN from the Wayland compositor, or on
// X11 a DESKTOP_STARTUP_ID that carries the X server's time of the user's
// request.
#pragma once

#include <QProcessEnvironment>

class QUrl;

// The program's environment with such a token in place of any it had.
QProcessEnvironment EnvironmentWithLaunchToken();

// Opens url with xdg-open, started detached with that environment; where
// xdg-open cannot be started, with Qt's own way (QDesktopServices). Returns
// whether url could be handed to either.
bool OpenWithDesktop(const QUrl& url);
