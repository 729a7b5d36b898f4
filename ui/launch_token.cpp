#include "ui/launch_token.h"

#include "engine/job/job.h"
#include "ui/wayland_desktop.h"
#include "ui/x11_desktop.h"

#include <QGuiApplication>
#include <QList>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

constexpr char kActivationTokenName[] = "XDG_ACTIVATION_TOKEN";
constexpr char kStartupIdName[] = "DESKTOP_STARTUP_ID";
constexpr qsizetype kMaxTokenBytes = 512;

bool IsTokenText(const QByteArray& value) {
    return value.size() <= kMaxTokenBytes && std::all_of(value.begin(), value.end(), [](char ch) {
               const auto byte = static_cast<unsigned char>(ch);
               return byte >= 0x20 && byte != 0x7F;
           });
}

QByteArray TokenFromEnvironment(const char* name) {
    const QByteArray value = qgetenv(name);
    return IsTokenText(value) ? value : QByteArray();
}

// The time of the user's action that started the launch, which a startup id
// carries at its end as "_TIME" and the X server time.
std::optional<std::uint32_t> LaunchTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const uint time = startupId.mid(at + 5).toUInt(&ok);
    return ok && time != 0 ? std::optional<std::uint32_t>(time) : std::nullopt;
}

bool OnPlatform(const char* name) {
    return QGuiApplication::platformName().startsWith(QLatin1String(name));
}

} // namespace

LaunchToken LaunchToken::FromEnvironment() {
    return {TokenFromEnvironment(kActivationTokenName), TokenFromEnvironment(kStartupIdName)};
}

QByteArray LaunchToken::ToMessage() const {
    QByteArray message;
    if (!activationToken.isEmpty()) {
        message += QByteArray(kActivationTokenName) + '=' + activationToken + '\n';
    }
    if (!startupId.isEmpty()) {
        message += QByteArray(kStartupIdName) + '=' + startupId + '\n';
    }
    return message;
}

LaunchToken LaunchToken::FromMessage(const QByteArray& message) {
    LaunchToken launch;
    for (const QByteArray& line : message.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (equals < 0 || !IsTokenText(value)) {
            continue;
        }
        if (name == kActivationTokenName) {
            launch.activationToken = value;
        } else if (name == kStartupIdName) {
            launch.startupId = value;
        }
    }
    return launch;
}

void EndLaunch(const LaunchToken& launch) {
    CompleteX11Startup(launch.startupId);
}

void ActivateForLaunch(QWidget& window, const LaunchToken& launch) {
    if (OnPlatform("xcb") && !launch.startupId.isEmpty()) {
        window.activateWindow();
        ActivateX11WindowForStartup(window, launch.startupId, LaunchTime(launch.startupId));
        CompleteX11Startup(launch.startupId);
        return;
    }
    // A compositor without activation (weston) keeps the window where it
    // is, minimised included: Wayland lets no program un-minimise itself.
    if (OnPlatform("wayland") && !WaylandOffersActivation()) {
        static bool said = false;
        if (!said) {
            said = true;
            std::fputs("quillmere: cannot bring the window forward: the desktop offers no "
                       "activation\n",
                       stderr);
            std::fflush(stderr);
        }
        return;
    }
    // Qt's Wayland platform activates with the token it finds in the
    // environment and takes it out again. Changing the environment while
    // the worker runs would race with libcurl reading its proxy settings
    // there, so during a job the window is activated without the token.
    if (OnPlatform("wayland") && !launch.activationToken.isEmpty() && !g_bDownloading) {
        qputenv(kActivationTokenName, launch.activationToken);
        window.activateWindow();
        qunsetenv(kActivationTokenName);
        return;
    }
    window.activateWindow();
}
