// Whether a request to OPS is sent again: one count of sends for every
// cause, each cause within its own bound, and the waits before a busy
// server is asked again.
#include "client/ops_resend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using T = OpsTrouble;

struct Step {
    OpsTrouble trouble;
    bool again;
    std::chrono::milliseconds wait = 0ms;
    bool newConnection = false;
};

struct BudgetRow {
    const char* name;
    std::vector<Step> steps; // the troubles of the sends one after the other
};

TEST(OpsResendBudget, OneCountForEveryCause) {
    const Step pause{T::Pause, true};
    const BudgetRow rows[] = {
        // Five pauses; the sixth send still paused is the last.
        {"pauses", {pause, pause, pause, pause, pause, {T::Pause, false}}},
        // One new token; a second refusal is the end.
        {"tokens", {{T::RefusedToken, true}, {T::RefusedToken, false}}},
        // Busy: after 2 s, then 4 s; the third busy answer is the end.
        {"busy", {{T::Busy, true, 2s}, {T::Busy, true, 4s}, {T::Busy, false}}},
        // A kept connection that never answered: at once, on a new one.
        {"silent", {{T::SilentConnection, true, 0ms, true}, {T::Busy, true, 2s}}},
        // Every cause draws on the seven sends of one request.
        {"all causes",
         {{T::SilentConnection, true, 0ms, true},
          pause,
          pause,
          {T::RefusedToken, true},
          pause,
          {T::Busy, true, 2s},
          {T::Pause, false}}},
        {"silent connections alone",
         {{T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, true, 0ms, true},
          {T::SilentConnection, false}}},
        // A cause's own bound once reached, the others still have theirs.
        {"bound by bound",
         {{T::RefusedToken, true}, {T::RefusedToken, false}, {T::Busy, true, 2s}}},
    };
    for (const BudgetRow& row : rows) {
        OpsResendBudget budget;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            const OpsResend resend = budget.After(step.trouble);
            const std::string at = std::string(row.name) + ", send " + std::to_string(i + 1);
            EXPECT_EQ(resend.again, step.again) << at;
            if (resend.again) {
                EXPECT_EQ(resend.wait, step.wait) << at;
                EXPECT_EQ(resend.newConnection, step.newConnection) << at;
            }
        }
    }
}

} // namespace
