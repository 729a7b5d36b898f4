/*
 * Hands a URL to the desktop's opener, with an environment in which launch tokens are renewed for
 * this one start. The platform plugin's name decides which kind of token is asked for; on other
 * platforms the environment carries none.
 */
#include "ui/desktop_open.h"

#include "ui/wayland_desktop.h"
#include "ui/x11_desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

namespace {

constexpr char kActivationTokenName[] = "XDG_ACTIVATION_TOKEN";
constexpr char kStartupIdName[] = "DESKTOP_STARTUP_ID";

// Matches a prefix, so that "wayland-egl" counts as Wayland too.
bool OnPlatform(const char* name) {
    return QGuiApplication::platformName().startsWith(QLatin1String(name));
}

// As the startup-notification protocol has it: unique for this display,
// with the time of the user's action at the end.
QString NewStartupId(std::uint32_t time) {
    // Counts up within the process, so two launches with the same server time still get different
    // IDs, such as name-4242-1_TIME98765 and name-4242-2_TIME98765.
    static std::atomic<unsigned> launches{0};
    return QStringLiteral("%1-%2-%3_TIME%4")
        .arg(QCoreApplication::applicationName())
        .arg(QCoreApplication::applicationPid())
        .arg(++launches)
        .arg(time);
}

} // namespace

QProcessEnvironment EnvironmentWithLaunchToken() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited tokens belong to this program's own launch, so they go even when no new one can be
    // had.
    environment.remove(QLatin1String(kActivationTokenName));
    environment.remove(QLatin1String(kStartupIdName));
    if (OnPlatform("wayland")) {
        const QByteArray token = NewWaylandActivationToken();
        if (!token.isEmpty()) {
            environment.insert(QLatin1String(kActivationTokenName), QString::fromUtf8(token));
        }
    } else if (OnPlatform("xcb")) {
        if (const std::optional<std::uint32_t> time = X11ServerTime()) {
            environment.insert(QLatin1String(kStartupIdName), NewStartupId(*time));
        }
    }
    return environment;
}

bool OpenWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        QProcess process;
        process.setProgram(opener);
        process.setArguments({QString::fromUtf8(url.toEncoded())});
        process.setProcessEnvironment(EnvironmentWithLaunchToken());
        // True means only that xdg-open started; a failure it meets later does not lead to the
        // fallback below.
        if (process.startDetached()) {
            return true;
        }
    }
    return QDesktopServices::openUrl(url);
}
