// The report file of --report: lines that go in at once, one that could not
// with the next, each by a write of its own, and a record's line as it is
// written.
#include "engine/runner/report_file.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

NumberRecord Record(const std::string& number, NumberOutcome outcome) {
    NumberRecord record;
    record.number = number;
    record.service = "ipdl";
    record.kind = "A";
    record.outcome = outcome;
    record.tries = 1;
    record.started = 1798718400; // 2026-12-31 12:00:00 UTC
    record.ended = 1798718401;
    return record;
}

// Each line goes in as soon as it is added; one that cannot (the report a
// folder for a moment) waits and goes in with the next, in front of it;
// what is in the file stays.
TEST(ReportFile, EachLineGoesInAtOnceAndOneThatCouldNotWithTheNext) {
    Sandbox box;
    const std::string path = box.File("report.jsonl");
    const std::string kept = box.File("kept.jsonl");
    Sandbox::WriteFile(path, "{\"earlier\":1}\n");
    ReportFile report(path);
    const NumberRecord first = Record("2000-123456", NumberOutcome::Success);
    NumberRecord second = Record("X-MISSING", NumberOutcome::Failed);
    second.reason = FailureReason::NotFound;
    const NumberRecord third = Record("2500001", NumberOutcome::Cancelled);

    report.AddNumber(first);
    EXPECT_EQ(Sandbox::ReadFile(path), "{\"earlier\":1}\n" + FormatNumberRecord(first));

    ASSERT_EQ(std::rename(path.c_str(), kept.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    report.AddNumber(second);
    EXPECT_FALSE(report.WriteWaitingLines());
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    ASSERT_EQ(std::rename(kept.c_str(), path.c_str()), 0);

    report.AddNumber(third);
    EXPECT_EQ(Sandbox::ReadFile(path), "{\"earlier\":1}\n" + FormatNumberRecord(first) +
                                           FormatNumberRecord(second) + FormatNumberRecord(third));
    EXPECT_TRUE(report.WriteWaitingLines());
}

// A record's line: every key in its order, null where there is no value,
// the times in local time with the offset, bytes that are no UTF-8 replaced.
TEST(ReportFile, ARecordsLine) {
    const char* before = std::getenv("TZ");
    const std::string saved = before != nullptr ? before : "";
    setenv("TZ", "JST-9", 1);
    tzset();
    NumberRecord failed = Record("X-\xff", NumberOutcome::Failed);
    failed.reason = FailureReason::PauseLimit;
    failed.asked = "JPX";
    failed.service = "ops";
    failed.message = "X-\xff Server Error, please try later.";
    failed.tries = 3;
    NumberRecord saved1 = Record("2000-123456", NumberOutcome::Success);
    saved1.file = "A_2000-123456.pdf";
    saved1.bytes = 2464;
    saved1.pages = 3;
    saved1.sha256 = "d2970a5e";
    EXPECT_EQ(
        FormatNumberRecord(failed),
        "{\"number\":\"X-\xef\xbf\xbd\",\"asked\":\"JPX\",\"service\":\"ops\",\"kind\":\"A\","
        "\"outcome\":\"failed\",\"reason\":\"pause-limit\","
        "\"message\":\"X-\xef\xbf\xbd Server Error, please try later.\",\"file\":null,"
        "\"bytes\":null,\"pages\":null,\"sha256\":null,\"tries\":3,"
        "\"started\":\"2026-12-31T21:00:00+09:00\",\"ended\":\"2026-12-31T21:00:01+09:00\"}\n");
    EXPECT_EQ(FormatNumberRecord(saved1),
              "{\"number\":\"2000-123456\",\"asked\":null,\"service\":\"ipdl\",\"kind\":\"A\","
              "\"outcome\":\"success\",\"reason\":null,\"message\":null,"
              "\"file\":\"A_2000-123456.pdf\",\"bytes\":2464,\"pages\":3,\"sha256\":\"d2970a5e\","
              "\"tries\":1,\"started\":\"2026-12-31T21:00:00+09:00\","
              "\"ended\":\"2026-12-31T21:00:01+09:00\"}\n");
    setenv("TZ", "<-0330>3:30", 1);
    tzset();
    EXPECT_EQ(FormatIsoTime(1798718400), "2026-12-31T08:30:00-03:30");
    if (before != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
