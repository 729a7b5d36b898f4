// The cancel signals' handlers of the terminal front end and a fault of the
// program itself: however the fault comes (abort(), raise(), the kernel),
// the program ends at once, killed by its signal, on the main thread and on
// a thread that blocks the cancel signals as the job's worker does. Each
// death runs in a program of its own.
#include "cli/cancel_signals.h"
#include "support/program_faults.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdlib>
#include <thread>

namespace {

class CancelSignalsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CancelSignalsDeathTest, AFaultEndsTheProgramAtOnce) {
    for (const ProgramFault& fault : ProgramFaults()) {
        EXPECT_EXIT(
            {
                PrepareToDieOfAFault();
                InstallCancelHandlers();
                fault.cause();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(fault.signal), "")
            << fault.name;
    }
}

TEST_F(CancelSignalsDeathTest, AFaultOnTheWorkerEndsTheProgramAtOnce) {
    for (const ProgramFault& fault : ProgramFaults()) {
        EXPECT_EXIT(
            {
                PrepareToDieOfAFault();
                InstallCancelHandlers();
                const sigset_t cancelSignals = CancelSignals();
                ::pthread_sigmask(SIG_BLOCK, &cancelSignals, nullptr);
                std::thread(fault.cause).join();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(fault.signal), "")
            << fault.name;
    }
}

} // namespace
