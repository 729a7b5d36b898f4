// The few X11 window properties and messages that Qt has no API for. Each
// does nothing unless the program runs on Qt's X11 platform (xcb).
#pragma once

#include <cstdint>
#include <optional>

class QByteArray;
class QWidget;

// Keeps the title that the window manager shows (_NET_WM_NAME) of window
// empty each time it is shown: Qt puts the application's name into an empty
// title on X11, which the window's own title does not show.
void ShowTitleEmptyOnX11(QWidget& window);

// Ends the launcher's startup notification for startupId, so its busy cursor
// stops ("remove" of the startup-notification protocol).
void CompleteX11Startup(const QByteArray& startupId);

// Tells the window manager that window answers the launch with startupId
// (_NET_STARTUP_ID) and asks it to activate window as of the launch's time,
// so that focus-stealing prevention lets the launch raise it.
void ActivateX11WindowForStartup(QWidget& window, const QByteArray& startupId,
                                 std::optional<std::uint32_t> launchTime);

// The X server's time now, read on a connection of its own to DISPLAY (the
// time of a property change), for a startup id of a program the window
// starts; nothing without an X server.
std::optional<std::uint32_t> X11ServerTime();
