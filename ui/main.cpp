// The window program: everything but this file is in quillmere_ui, so the
// tests run the same code.
#include "engine/runner/engine_start.h"
#include "files/standard_streams.h"
#include "ui/main_app.h"
#include "ui/start_options.h"
#include "ui/termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Before any file is opened: the trace goes to standard output.
    PlugClosedStandardStreams();
    // Before QApplication, which aborts when it finds no display.
    const BeforeQt beforeQt = AnswerBeforeQt(argc, argv, stdout, stderr);
    if (beforeQt.exitStatus) {
        return *beforeQt.exitStatus;
    }
    // The platform chosen goes to Qt as an option, not through the
    // environment, which the programs the window starts would inherit.
    std::string platformOption = "-platform";
    std::string platform = beforeQt.platform;
    std::vector<char*> arguments(argv, argv + argc);
    if (!platform.empty()) {
        arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0),
                         {platformOption.data(), platform.data()});
    }
    int argumentCount = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    // Before QApplication: its X11 platform takes the startup id out of the
    // environment.
    LaunchToken launch = LaunchToken::FromEnvironment();
    // Before QApplication, which may start threads of its own.
    StartDownloadEngine();
    QApplication application(argumentCount, arguments.data());
    const TerminationSignals termination;
    CMainApp theApp(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                    std::move(launch));
    theApp.InitInstance();
    return termination.ExitStatus();
}
