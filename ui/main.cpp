// The window program: everything but this file is in quillmere_ui, so the
// tests run the same code.
#include "client/fetch.h"
#include "files/standard_streams.h"
#include "ui/main_app.h"
#include "ui/start_options.h"
#include "ui/termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    // Before any file is opened: the trace goes to standard output.
    PlugClosedStandardStreams();
    // Before QApplication, which aborts when it finds no display.
    if (const std::optional<int> status = AnswerBeforeQt(argc, argv, stdout, stderr)) {
        return *status;
    }
    // Before QApplication: its X11 platform takes the startup id out of the
    // environment.
    LaunchToken launch = LaunchToken::FromEnvironment();
    // Before QApplication, which may start threads of its own.
    InitHttpClient();
    QApplication application(argc, argv);
    const TerminationSignals termination;
    CMainApp theApp(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                    std::move(launch));
    theApp.InitInstance();
    return termination.ExitStatus();
}
