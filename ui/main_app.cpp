#include "ui/main_app.h"

#include "ui/app_icon.h"
#include "ui/language_font.h"
#include "ui/main_dlg.h"
#include "ui/raise_channel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

void SetApplicationNameFromExecutable() {
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

CMainApp::CMainApp(QString runtimeFolder, LaunchToken launch)
    : m_runtimeFolder(std::move(runtimeFolder)), m_launch(std::move(launch)) {
    SetApplicationNameFromExecutable();
    // Message boxes and the folder picker show the program's icon too.
    QApplication::setWindowIcon(LoadAppIcon());
}

QString CMainApp::LockPath() const {
    return m_runtimeFolder + QLatin1Char('/') + QLatin1String(RunOnceName);
}

QString CMainApp::SocketPath() const {
    return LockPath() + QStringLiteral(".socket");
}

void CMainApp::InitInstance() {
    // Without a runtime folder there is nowhere to meet another copy: start
    // as a first copy, as when the lock cannot be made.
    if (!m_runtimeFolder.isEmpty()) {
        m_runOnceLock.emplace(QFile::encodeName(LockPath()).toStdString());
        if (m_runOnceLock->GetState() == RunOnceLock::State::HeldElsewhere) {
            // Nobody to hand the launch to: the launcher must not wait for
            // a window until it gives up.
            if (!RequestRaise(SocketPath(), m_launch)) {
                EndLaunch(m_launch);
            }
            return;
        }
    }

    // Once, by the copy that shows the window.
    if (const QString notice = MissingFontNotice(m_translations.Language()); !notice.isEmpty()) {
        std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
    }

    CMainDlg dlg;
    RaiseListener listener(dlg);
    if (m_runOnceLock && m_runOnceLock->GetState() == RunOnceLock::State::Acquired) {
        // Without the socket a later start reaches nobody and ends; this copy
        // works on all the same.
        static_cast<void>(listener.Listen(SocketPath()));
    }
    dlg.exec();
}
