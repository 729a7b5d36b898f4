#include "files/temp_folder.h"

#include "files/unique_fd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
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

TEST_F(JobTempFolderTest, TheJobsOwnFolderIsRemoved) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    EXPECT_TRUE(temp.Created());

    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(), Names{});
    EXPECT_FALSE(temp.Created());
}

// The job removes what it put there, its marker, and nothing that another
// program put into its folder meanwhile; the folder then stays with it.
TEST_F(JobTempFolderTest, WhatOthersPutIntoTheJobsFolderStays) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    Sandbox::WriteFile(TempPath() + "notes.txt", "mine");

    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(), (Names{"temp/", "temp/notes.txt"}));
    EXPECT_EQ(Sandbox::ReadFile(TempPath() + "notes.txt"), "mine");
}

// The folder is found through the save folder the job opened: renamed while
// the job runs, it still gets its own temp/ removed, and a new folder under
// the old name, with a temp/ of the user's, is never touched.
TEST_F(JobTempFolderTest, ARenamedSaveFolderKeepsItsJobsFolder) {
    const std::string save = m_box.File("F");
    ASSERT_EQ(::mkdir(save.c_str(), 0755), 0);
    const UniqueFd folder(::open(save.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    JobTempFolder temp(FolderPlace{folder.Get(), "temp"});
    ASSERT_TRUE(temp.Create());
    ASSERT_EQ(::rename(save.c_str(), m_box.File("F.old").c_str()), 0);
    ASSERT_EQ(::mkdir(save.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(m_box.File("F/temp").c_str(), 0755), 0);
    Sandbox::WriteFile(m_box.File("F/temp/mine.txt"), "mine");

    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(), (Names{"F.old/", "F/", "F/temp/", "F/temp/mine.txt"}));
}

// The job's folder moved away and another put in its place: the other is
// not the job's, whatever it holds.
TEST_F(JobTempFolderTest, AFolderPutInItsPlaceIsNotTheJobs) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    ASSERT_EQ(::rename(m_box.File("temp").c_str(), m_box.File("moved").c_str()), 0);
    ASSERT_EQ(::mkdir(m_box.File("temp").c_str(), 0755), 0);
    Sandbox::WriteFile(m_box.File(std::string("temp/") + kTempFolderMarker), "");

    temp.CleanUp();

    EXPECT_EQ(m_box.ListFiles(),
              (Names{"moved/", "temp/", std::string("temp/") + kTempFolderMarker}));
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

const std::string kMarker = std::string("temp/") + kTempFolderMarker;

TEST_F(JobTempFolderTest, TheJobsFolderHoldsAnEmptyMarker) {
    JobTempFolder temp(TempPath());
    ASSERT_TRUE(temp.Create());
    EXPECT_EQ(m_box.ListFiles(), (Names{"temp/", kMarker}));
    EXPECT_EQ(Sandbox::ReadFile(m_box.File(kMarker)), "");
    temp.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), Names{});
}

// A job that ends without its cleanup (killed, or the power gone) leaves its
// folder; the next job takes it for its own and removes it at its end.
TEST_F(JobTempFolderTest, AFolderLeftByAnEndedJobIsTakenOverAndRemoved) {
    {
        JobTempFolder killed(TempPath());
        ASSERT_TRUE(killed.Create());
    }
    ASSERT_EQ(m_box.ListFiles(), (Names{"temp/", kMarker}));

    JobTempFolder next(TempPath());
    EXPECT_TRUE(next.Create());
    EXPECT_EQ(m_box.ListFiles(), (Names{"temp/", kMarker}));
    next.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), Names{});
}

// The folder of a job that still runs (another copy of the program in the
// same save folder) holds its marker locked and is never taken.
TEST_F(JobTempFolderTest, TheFolderOfAJobThatRunsIsNeverTaken) {
    JobTempFolder running(TempPath());
    ASSERT_TRUE(running.Create());

    JobTempFolder second(TempPath());
    EXPECT_FALSE(second.Create());
    second.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), (Names{"temp/", kMarker}));

    running.CleanUp();
    EXPECT_EQ(m_box.ListFiles(), Names{});
}

// A temp/ that the next job finds: only the marker of an ended job makes it
// the job's; anything else in it, or a marker that is not an empty file, or a
// link in the folder's place, leaves all of it as it was.
struct FoundTemp {
    const char* name;
    std::function<void(const Sandbox& box)> make;
    bool takenOver;
};

void PrintTo(const FoundTemp& row, std::ostream* out) {
    *out << row.name;
}

void MakeFolder(const Sandbox& box, const std::string& name) {
    ASSERT_EQ(::mkdir(box.File(name).c_str(), 0755), 0);
}

void MakeLeftOver(const Sandbox& box) {
    MakeFolder(box, "temp");
    Sandbox::WriteFile(box.File(kMarker), "");
}

class FoundTempTest : public JobTempFolderTest, public ::testing::WithParamInterface<FoundTemp> {};

TEST_P(FoundTempTest, OnlyAnEndedJobsFolderIsTakenOver) {
    const FoundTemp& row = GetParam();
    row.make(m_box);
    ASSERT_FALSE(HasFailure());
    const Names before = m_box.ListFiles();

    JobTempFolder temp(TempPath());
    EXPECT_EQ(temp.Create(), row.takenOver);
    temp.CleanUp();

    if (row.takenOver) {
        EXPECT_EQ(m_box.ListFiles(), Names{});
    } else {
        EXPECT_EQ(m_box.ListFiles(), before);
    }
}

const FoundTemp kFoundTemps[] = {
    {"OnlyTheMarker", MakeLeftOver, true},
    {"EmptyFolder", [](const Sandbox& box) { MakeFolder(box, "temp"); }, false},
    {"MarkerAndAFile",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         Sandbox::WriteFile(box.File("temp/notes.txt"), "mine");
     },
     false},
    {"MarkerAndAFolder",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         MakeFolder(box, "temp/mine");
     },
     false},
    {"MarkerThatIsNotEmpty",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         Sandbox::WriteFile(box.File(kMarker), "not a marker");
     },
     false},
    {"MarkerThatIsAFolder",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         MakeFolder(box, kMarker);
     },
     false},
    {"MarkerThatIsALink",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         Sandbox::WriteFile(box.File("empty"), "");
         ASSERT_EQ(::symlink(box.File("empty").c_str(), box.File(kMarker).c_str()), 0);
     },
     false},
    {"MarkerThatIsAFifo",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         ASSERT_EQ(::mkfifo(box.File(kMarker).c_str(), 0644), 0);
     },
     false},
    // What FUSE keeps of a marker removed while it was open.
    {"MarkerAndFuseRemains",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         Sandbox::WriteFile(box.File("temp/.fuse_hidden0000000200000001"), "");
     },
     true},
    {"FuseRemainsOnly",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         Sandbox::WriteFile(box.File("temp/.fuse_hidden0000000200000001"), "");
     },
     true},
    {"FuseRemainsThatAreNotEmpty",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         Sandbox::WriteFile(box.File("temp/.fuse_hidden0000000200000001"), "a file's data");
     },
     false},
    // The named files of a document's pages that a killed job had not
    // removed yet go with its folder; without the marker, or as a link,
    // nothing is taken.
    {"MarkerAndPagesOfADocument",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         Sandbox::WriteFile(box.File("temp/A_2000-123456.pdf.k3v9q0zt.part"), "%PDF-1.4 page 1");
         Sandbox::WriteFile(box.File("temp/A_2000-123456.pdf.a8m2x7cd.part"), "%PDF-1.4 page 2");
     },
     true},
    {"PagesWithoutTheMarker",
     [](const Sandbox& box) {
         MakeFolder(box, "temp");
         Sandbox::WriteFile(box.File("temp/A_2000-123456.pdf.k3v9q0zt.part"), "%PDF-1.4 page 1");
     },
     false},
    {"MarkerAndAPageThatIsALink",
     [](const Sandbox& box) {
         MakeLeftOver(box);
         Sandbox::WriteFile(box.File("mine.pdf"), "%PDF-1.4 mine");
         ASSERT_EQ(::symlink(box.File("mine.pdf").c_str(),
                             box.File("temp/A_2000-123456.pdf.k3v9q0zt.part").c_str()),
                   0);
     },
     false},
    {"LinkToAFolderHoldingOnlyAMarker",
     [](const Sandbox& box) {
         MakeFolder(box, "elsewhere");
         Sandbox::WriteFile(box.File(std::string("elsewhere/") + kTempFolderMarker), "");
         ASSERT_EQ(::symlink("elsewhere", box.File("temp").c_str()), 0);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(LeftOver, FoundTempTest, ::testing::ValuesIn(kFoundTemps),
                         [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
