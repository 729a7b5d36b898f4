/*
 * Checks the result log from the time stamp through the finished line to the file on disk. The
 * stamp depends on the local time zone, so its tests set TZ for their own duration and restore it
 * afterwards. The file tests use a path inside a sandbox and read the bytes back, and they expect
 * false when the file cannot be opened, is locked by another holder or cannot be written.
 */
#include "engine/job/result_log.h"

#include "files/unique_fd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fixes the local time zone for the tests that format a known moment.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            // Copied, because the setenv that follows may invalidate the text getenv points to.
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalTimeZone() {
        if (m_old) {
            ::setenv("TZ", m_old->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty when TZ was not set. That differs from TZ set to an empty text, so the destructor then
    // removes the variable.
    std::optional<std::string> m_old;
};

TEST(FormatResultTime, LocalTimeWithTwoDigitFieldsAndATrailingBlank) {
    const LocalTimeZone zone("UTC0");
    const std::array<std::pair<std::time_t, const char*>, 3> cases{{
        {1210082607, "2008-05-06 14:03:27 "},
        {981173106, "2001-02-03 04:05:06 "},
        {946684799, "1999-12-31 23:59:59 "},
    }};
    for (const auto& [when, expected] : cases) {
        EXPECT_EQ(FormatResultTime(when), expected);
        // Nineteen characters of date and time and the trailing blank.
        EXPECT_EQ(FormatResultTime(when).size(), 20u);
    }
}

TEST(FormatResultTime, FollowsTheLocalTimeZone) {
    // In a TZ text the sign is what must be added to reach UTC, so -9 lies nine hours east:
    // 14:03:27 becomes 23:03:27.
    const LocalTimeZone zone("JST-9");
    EXPECT_EQ(FormatResultTime(1210082607), "2008-05-06 23:03:27 ");
}

TEST(FormatResultLine, StampNumberOutcomeAndCrLfWithNothingBetween) {
    // The stamp brings its own trailing blank. With a number that starts with two blanks, three
    // stand in a row.
    const std::string stamp = "2008-05-06 14:03:27 ";
    const std::array<std::tuple<const char*, const char*, const char*>, 4> cases{{
        {"2005-123456", kOutcomeSuccess, "2008-05-06 14:03:27 2005-123456 Success\r\n"},
        {"H09-123456", kOutcomeFailed, "2008-05-06 14:03:27 H09-123456 Failed\r\n"},
        {"2500001", kOutcomeCancelled, "2008-05-06 14:03:27 2500001 Cancelled\r\n"},
        // Leading blanks are part of the number as held.
        {"  2500001", kOutcomeSuccess, "2008-05-06 14:03:27   2500001 Success\r\n"},
    }};
    for (const auto& [number, outcome, expected] : cases) {
        EXPECT_EQ(FormatResultLine(stamp, number, outcome), expected);
    }
}

class WriteResultLogTest : public ::testing::Test {
protected:
    std::string LogPath() const { return m_box.File("dl.log"); }
    Sandbox m_box;
};

TEST_F(WriteResultLogTest, CreatesTheFileWithExactlyTheBytes) {
    const std::string text = "2008-05-06 14:03:27 1 Success\r\n2008-05-06 14:03:29 2 Failed\r\n";
    ASSERT_TRUE(WriteResultLog(text, LogPath()));
    // No byte-order mark, no translation of line ends.
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), text);
}

TEST_F(WriteResultLogTest, AppendsAfterWhatIsThere) {
    Sandbox::WriteFile(LogPath(), "earlier job\r\n");
    ASSERT_TRUE(WriteResultLog("first\r\n", LogPath()));
    ASSERT_TRUE(WriteResultLog("second\r\n", LogPath()));
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), "earlier job\r\nfirst\r\nsecond\r\n");
}

TEST_F(WriteResultLogTest, EmptyTextCreatesAnEmptyFileAndKeepsAnExistingOne) {
    ASSERT_TRUE(WriteResultLog("", LogPath()));
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), "");
    Sandbox::WriteFile(LogPath(), "kept\r\n");
    // Opening the log must not truncate it, even when there is nothing to add.
    ASSERT_TRUE(WriteResultLog("", LogPath()));
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), "kept\r\n");
}

TEST_F(WriteResultLogTest, FalseWhenTheFileCannotBeOpened) {
    // The folder does not exist, and the call is expected not to create it.
    EXPECT_FALSE(WriteResultLog("line\r\n", m_box.File("gone/dl.log")));
    // A directory in the file's place cannot be opened for writing, whatever the rights of the
    // user running the test.
    ASSERT_EQ(::mkdir(LogPath().c_str(), 0755), 0);
    EXPECT_FALSE(WriteResultLog("line\r\n", LogPath()));
    EXPECT_EQ(m_box.ListFiles(), std::vector<std::string>{"dl.log/"});
}

TEST_F(WriteResultLogTest, FalseWhileAnotherHolderHasTheFile) {
    Sandbox::WriteFile(LogPath(), "theirs\r\n");
    {
        const UniqueFd holder(::open(LogPath().c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(holder);
        // A flock lock belongs to the open file and not to the process, so this second descriptor
        // blocks the log like another program would.
        ASSERT_EQ(::flock(holder.Get(), LOCK_EX), 0);
        // Has to return at once: the lock is released only after this call, so waiting for it
        // would hang the test.
        EXPECT_FALSE(WriteResultLog("mine\r\n", LogPath()));
    }
    // The refused text left no trace, and with the holder closed the next call gets through.
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), "theirs\r\n");
    EXPECT_TRUE(WriteResultLog("mine\r\n", LogPath()));
    EXPECT_EQ(Sandbox::ReadFile(LogPath()), "theirs\r\nmine\r\n");
}

// A full disk: the file opens, the write does not go through.
TEST_F(WriteResultLogTest, FalseWhenTheWriteFails) {
    // On Linux this device accepts the open and answers a write with ENOSPC.
    EXPECT_FALSE(WriteResultLog("2008-05-06 14:03:27 1 Success\r\n", "/dev/full"));
}

} // namespace
