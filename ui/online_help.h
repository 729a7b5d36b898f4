// Opening the online help page in a web browser.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Starts the first of HelpBrowsers that can be found on PATH, detached, with
// HelpUrl as its argument. The next is tried only when one is not found or
// cannot be started; any other failure ends the attempt. When none can be
// started, the desktop's default browser opens HelpUrl; when that cannot be
// opened either, a standard message box owned by owner gives the address,
// which the user can select and copy.
void OpenOnlineHelp(QWidget* owner);

// Starts program detached; returns whether it started and, when not, leaves
// QProcess's reason in error.
using DetachedStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                           QProcess::ProcessError& error)>;
// While set, the hook starts the browsers in place of QProcess, so a test can
// see which program was chosen. An empty hook puts QProcess back.
void SetHelpStarterHookForTesting(DetachedStarter hook);
