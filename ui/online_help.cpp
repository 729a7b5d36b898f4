/*
 * Walks a list of browser names, resolving each to a path and launching it through StartDetached,
 * which a test hook can take over. A failed launch leaves its reason in an error value, and that
 * value decides whether the loop goes on. The desktop's opener and then the message box are
 * reached only when the loop runs out.
 */
#include "ui/online_help.h"

#include "settings.h"
#include "ui/desktop_open.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QUrl>

namespace {

DetachedStarter& Hook() {
    static DetachedStarter hook;
    return hook;
}

bool StartDetached(const QString& program, const QStringList& arguments,
                   QProcess::ProcessError& error) {
    if (Hook()) {
        return Hook()(program, arguments, error);
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(EnvironmentWithLaunchToken());
    if (process.startDetached()) {
        return true;
    }
    error = process.error();
    return false;
}

} // namespace

void OpenOnlineHelp(QWidget* owner) {
    const QStringList arguments{QString::fromUtf8(HelpUrl)};
    for (const char* browser : HelpBrowsers) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(browser));
        if (program.isEmpty()) {
            continue;
        }
        // A hook that returns false without setting this leaves UnknownError, which ends the
        // search: only FailedToStart moves on to the next browser.
        QProcess::ProcessError error = QProcess::UnknownError;
        if (StartDetached(program, arguments, error) || error != QProcess::FailedToStart) {
            return;
        }
    }
    if (!OpenWithDesktop(QUrl(QString::fromUtf8(HelpUrl)))) {
        ShowSelectableMessage(
            owner,
            QCoreApplication::translate("OnlineHelp", "The online help could not be opened: no web "
                                                      "browser was found. Its address is:\n%1")
                .arg(QString::fromUtf8(HelpUrl)));
    }
}

void SetHelpStarterHookForTesting(DetachedStarter hook) {
    Hook() = std::move(hook);
}
