/*
 * Finds out which display servers answer and turns the findings into a platform name for Qt or a
 * line saying why there is none. FindDesktops does the probing and fills a DesktopsFound;
 * ChoosePlatform and NoDisplayMessage work from that record alone, so both judge the same
 * findings. An empty variable is treated like an unset one throughout.
 */
#include "ui/platform_choice.h"

#include "ui/wayland_desktop.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool X11Reachable() {
    // The null name makes xcb read DISPLAY. xcb_connect returns an object even on failure, so the
    // error check decides, and the object must be disconnected either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

// Where Qt looks for its platform plugins: its own folder and QT_PLUGIN_PATH.
bool WaylandPlatformInstalled() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    folders +=
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

DesktopsFound FindDesktops() {
    DesktopsFound found;
    found.waylandDisplay = Variable("WAYLAND_DISPLAY");
    // Without a display name the probes are skipped and their flags stay false.
    if (!found.waylandDisplay.empty()) {
        found.waylandPlatformInstalled = WaylandPlatformInstalled();
        found.waylandReachable = WaylandDisplayReachable();
    }
    found.x11Display = Variable("DISPLAY");
    if (!found.x11Display.empty()) {
        found.x11Reachable = X11Reachable();
    }
    return found;
}

std::string ChoosePlatform(const DesktopsFound& desktops) {
    // Both are needed: a compositor that answers while the plugin is absent falls through to the
    // X11 test. Qt tries the names in the list from left to right.
    if (desktops.waylandReachable && desktops.waylandPlatformInstalled) {
        return "wayland;xcb";
    }
    if (desktops.x11Reachable) {
        return "xcb";
    }
    return {};
}

std::string NoDisplayMessage(const DesktopsFound& desktops) {
    constexpr char kEnd[] =
        ": the window needs a desktop session; quillmere-cli runs jobs without one\n";
    if (desktops.waylandDisplay.empty() && desktops.x11Display.empty()) {
        return std::string("quillmere: no display (DISPLAY and WAYLAND_DISPLAY are unset)") + kEnd;
    }
    std::string reasons;
    const auto add = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : ", ") + reason;
    };
    if (desktops.waylandDisplay.empty()) {
        add("WAYLAND_DISPLAY is unset");
    } else if (!desktops.waylandReachable) {
        // Reachability comes first, so a silent compositor hides a missing plugin. With
        // WAYLAND_DISPLAY=wayland-0 unanswered and DISPLAY unset, the brackets hold "no compositor
        // answers at WAYLAND_DISPLAY=wayland-0, DISPLAY is unset".
        add("no compositor answers at WAYLAND_DISPLAY=" + desktops.waylandDisplay);
    } else if (!desktops.waylandPlatformInstalled) {
        add("Qt's Wayland platform is not installed (Debian package qt6-wayland)");
    }
    if (desktops.x11Display.empty()) {
        add("DISPLAY is unset");
    } else if (!desktops.x11Reachable) {
        add("no X server answers at DISPLAY=" + desktops.x11Display);
    }
    return "quillmere: no display (" + reasons + ")" + kEnd;
}
