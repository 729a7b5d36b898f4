// When a failed number is tried again, and how long before: by the cause of
// the failure, and by the wait the server asked for.
#include "cli/pacing.h"
#include "engine/job/failure_reason.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(RetryDecision, OnlyCausesThatMayMendThemselvesAreTriedAgain) {
    // The loop below checks only the causes listed here, so a cause added to FailureReason goes
    // untested until it gets a row.
    const std::pair<FailureReason, bool> cases[] = {
        {FailureReason::NoConnection, true},    {FailureReason::ServerStatus, true},
        {FailureReason::PageCheck, true},       {FailureReason::NotPdf, true},
        {FailureReason::TooSlow, true},         {FailureReason::None, false},
        {FailureReason::Cancelled, false},      {FailureReason::ProxyLogin, false},
        {FailureReason::TooBig, false},         {FailureReason::NotFound, false},
        {FailureReason::Unreadable, false},     {FailureReason::SaveFailed, false},
        {FailureReason::KeyRefused, false},     {FailureReason::QuotaUsedUp, false},
        {FailureReason::Untrusted, false},      {FailureReason::NoPdf, false},
        {FailureReason::NoFullDocument, false}, {FailureReason::PauseLimit, true},
    };
    for (const auto& [reason, again] : cases) {
        // EXPECT lets the remaining rows run after a mismatch, which is reported by the cause's
        // numeric value.
        EXPECT_EQ(MayMendOnAnotherTry(reason), again) << static_cast<int>(reason);
    }
}

TEST(RetryDecision, RetryAfterWinsWhenItIsLongerAndNeverPassesFiveMinutes) {
    const struct {
        // The try about to be made: 2 waits first unchanged, and each later one doubles it, so 10
        // s gives 20 s before try 3 and 40 s before try 4.
        int next;
        std::chrono::milliseconds first;
        std::chrono::seconds retryAfter;
        // The limit holds for both sources: a requested 900 s becomes 300 s, and so does the
        // doubled wait before try 12, 10 s * 2^10 = 10240 s.
        std::chrono::milliseconds wait;
    } cases[] = {
        {2, 10s, 0s, 10s},    {3, 10s, 0s, 20s},    {2, 10s, 3s, 10s},
        {2, 0s, 1s, 1s},      {2, 500ms, 2s, 2s},   {4, 10s, 30s, 40s},
        {2, 10s, 300s, 300s}, {2, 10s, 900s, 300s}, {12, 10s, 0s, 300s},
    };
    for (const auto& retry : cases) {
        // The units differ in this output: first prints in milliseconds, retryAfter in seconds.
        EXPECT_EQ(WaitBeforeTry(retry.next, retry.first, retry.retryAfter), retry.wait)
            << retry.next << " " << retry.first.count() << " " << retry.retryAfter.count();
    }
}

} // namespace
