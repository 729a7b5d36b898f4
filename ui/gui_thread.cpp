/*
 * Compares the calling thread with the one the application object belongs to and passes a breach,
 * with the caller's position, to BreakThreadRule.
 */
#include "ui/gui_thread.h"

#include "engine/job/job_threads.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Without an application object no thread counts as the GUI thread, so ExpectGuiThread then fails
// and ExpectOffGuiThread passes.
bool OnGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace

void ExpectGuiThread(const char* function, const char* file, int line) {
    if (!OnGuiThread()) {
        BreakThreadRule("only the GUI thread may call this", function, file, line);
    }
}

void ExpectOffGuiThread(const char* function, const char* file, int line) {
    if (OnGuiThread()) {
        BreakThreadRule("the GUI thread must not call this: it would wait for itself", function,
                        file, line);
    }
}
