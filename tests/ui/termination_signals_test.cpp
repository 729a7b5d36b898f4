// The window's termination signals and a fault of the program itself:
// however the fault comes (abort(), raise(), the kernel), the program ends at
// once, killed by its signal, rather than as a close of the window. Each death
// runs in a program of its own, which makes its own application.
#include "support/program_faults.h"
#include "ui/termination_signals.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int g_argc = 1;
char g_name[] = "termination_signals_test";
char* g_argv[] = {g_name, nullptr};

class TerminationSignalsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TerminationSignalsDeathTest, AFaultEndsTheProgramAtOnce) {
    for (const ProgramFault& fault : ProgramFaults()) {
        EXPECT_EXIT(
            {
                PrepareToDieOfAFault();
                const QApplication application(g_argc, g_argv);
                const TerminationSignals termination;
                fault.cause();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(fault.signal), "")
            << fault.name;
    }
}

} // namespace
