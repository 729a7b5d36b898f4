// Which of Qt's platforms the window asks for when the user has chosen none
// (no QT_QPA_PLATFORM, no -platform): Wayland where a compositor answers and
// Qt's Wayland platform is installed, X11 (or Xwayland) otherwise. Qt is
// asked only for what can start, so that it neither warns about a missing
// plugin nor aborts when none can.
#pragma once

#include <string>

struct DesktopsFound {
    std::string waylandDisplay; // WAYLAND_DISPLAY, empty when unset
    bool waylandReachable = false;
    bool waylandPlatformInstalled = false; // Debian package qt6-wayland
    std::string x11Display;                // DISPLAY, empty when unset
    bool x11Reachable = false;
};

// Looks at the environment, Qt's plugins and both display servers, without
// Qt's platform: call it before QApplication.
DesktopsFound FindDesktops();

// "wayland;xcb" or "xcb"; empty when neither can start.
std::string ChoosePlatform(const DesktopsFound& desktops);

// The one line that says why the window cannot start, when ChoosePlatform
// found nothing.
std::string NoDisplayMessage(const DesktopsFound& desktops);
