// The window program: everything but this file is in quillmere_ui, so the
// tests run the same code.
#include "client/fetch.h"
#include "ui/main_app.h"
#include "ui/termination_signals.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    // Before QApplication, which may start threads of its own.
    InitHttpClient();
    QApplication application(argc, argv);
    const TerminationSignals termination;
    CMainApp theApp(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    theApp.InitInstance();
    return termination.ExitStatus();
}
