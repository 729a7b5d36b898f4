#include "files/temp_folder.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class JobTempFolderTest : public ::testing::Test {
protected:
    // As a job names it: the save folder followed by "/temp/".
    std::string TempPath() const { return m_box.Path() + "/temp/"; }

    Sandbox m_box;
};

TEST_F(JobTempFolderTest, TheJobsOwnFolderIsRemovedWithItsContent) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    EXPECT_TRUE(temp.Created());
    Sandbox::WriteFile(TempPath() + "left-over.part", "x");

    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(), Names{});
    EXPECT_FALSE(temp.Created());
}

TEST_F(JobTempFolderTest, AUsersFolderOfThatNameIsNeverTouched) {
    ASSERT_EQ(::mkdir(TempPath().c_str(), 0755), 0);
    Sandbox::WriteFile(TempPath() + "my-notes.txt", "mine");
    const Names before = m_box.ListFiles();

    JobTempFolder temp(TempPath());
    EXPECT_FALSE(temp.Create());
    // Asking twice does not make it the job's.
    EXPECT_FALSE(temp.Create());
    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(), before);
    EXPECT_EQ(Sandbox::ReadFile(TempPath() + "my-notes.txt"), "mine");
}

TEST_F(JobTempFolderTest, AFileOrLinkInItsPlaceIsNeverTouched) {
    Sandbox::WriteFile(m_box.File("temp"), "a file named temp");
    JobTempFolder asFile(TempPath());
    EXPECT_FALSE(asFile.Create());
    asFile.CleanUp();
    EXPECT_EQ(Sandbox::ReadFile(m_box.File("temp")), "a file named temp");
    ASSERT_EQ(::unlink(m_box.File("temp").c_str()), 0);

    ASSERT_EQ(::mkdir(m_box.File("elsewhere").c_str(), 0755), 0);
    Sandbox::WriteFile(m_box.File("elsewhere/kept.pdf"), "kept");
    ASSERT_EQ(::symlink("elsewhere", m_box.File("temp").c_str()), 0);
    JobTempFolder asLink(TempPath());
    EXPECT_FALSE(asLink.Create());
    asLink.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), (Names{"elsewhere/", "elsewhere/kept.pdf", "temp"}));
}

TEST_F(JobTempFolderTest, CleanUpWithoutCreateRemovesNothing) {
    JobTempFolder temp(TempPath());
    ASSERT_EQ(::mkdir(TempPath().c_str(), 0755), 0);
    temp.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), Names{"temp/"});
}

TEST_F(JobTempFolderTest, CreatedOnceAndCleanedUpOnce) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    EXPECT_TRUE(temp.Create());
    temp.CleanUp();
    // A folder that appears after the cleanup is someone else's.
    ASSERT_EQ(::mkdir(TempPath().c_str(), 0755), 0);
    temp.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), Names{"temp/"});
}

} // namespace
