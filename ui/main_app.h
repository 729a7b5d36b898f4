// The application: one copy per user. A later start shows the running copy's
// window and ends; the first runs the main window until it closes.
#pragma once

#include "ui/launch_token.h"
#include "ui/run_once_lock.h"
#include "ui/translations.h"

#include <QString>

#include <optional>

// The name of the run-once lock, and of the socket beside it.
inline constexpr char RunOnceName[] = "__DEDODEZAROZ_RUNONCE__600";

// Names the application after the executable's file name without its
// extension; that name is the title of every standard message box.
void SetApplicationNameFromExecutable();

class CMainApp {
public:
    // runtimeFolder is the user's runtime folder, where the lock and the
    // socket live; empty when there is none. launch is what the desktop's
    // launcher handed this start. The window speaks the user's language
    // from here on, for as long as this object lives.
    explicit CMainApp(QString runtimeFolder, LaunchToken launch = {});

    // Returns at once on a later start, after asking the running copy to show
    // its window for the launch; otherwise runs the main window modally and
    // returns when it has closed.
    void InitInstance();

    QString LockPath() const;
    QString SocketPath() const;

private:
    QString m_runtimeFolder;
    LaunchToken m_launch;
    WindowTranslations m_translations;
    // Held for as long as this object lives, which is the life of the process.
    std::optional<RunOnceLock> m_runOnceLock;
};
