// The thread rules of the window's side of a job, as deaths: a call on the
// wrong thread ends the program and names the rule it broke. Each death runs
// in a program of its own, which makes its own application.
#include "ui/job_window_bridge.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

int g_argc = 1;
char g_name[] = "job_window_threads_test";
char* g_argv[] = {g_name, nullptr};

// The controls a bridge works on, made on the thread that made the application.
struct Controls {
    QWidget window;
    QLabel status{&window};
    QProgressBar progress{&window};
};

class JobWindowThreadsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The operation would wait for the GUI thread to carry it out: on the GUI
// thread itself it would wait for ever.
TEST_F(JobWindowThreadsDeathTest, AWindowOperationOnTheGuiThreadEndsTheProgram) {
    EXPECT_DEATH(
        {
            const QApplication application(g_argc, g_argv);
            Controls controls;
            JobWindowBridge bridge(controls.window, controls.status, controls.progress);
            bridge.SetStatusText(MessageId::JobStarted);
        },
        "job_window_bridge.cpp:[0-9]+: RunOnGuiThread: thread rule broken: the GUI thread must not "
        "call this");
}

TEST_F(JobWindowThreadsDeathTest, ABridgeMadeOffTheGuiThreadEndsTheProgram) {
    EXPECT_DEATH(
        {
            const QApplication application(g_argc, g_argv);
            Controls controls;
            std::thread([&controls] {
                const JobWindowBridge bridge(controls.window, controls.status, controls.progress);
            }).join();
        },
        "job_window_bridge.cpp:[0-9]+: JobWindowBridge: thread rule broken: only the GUI thread "
        "may "
        "call this");
}

} // namespace
