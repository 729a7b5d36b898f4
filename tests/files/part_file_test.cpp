#include "files/part_file.h"

#include "files/unique_fd.h"
#include "support/path_checks.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using Kind = PartFile::Kind;

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// More than the file keeps in memory, so that part of it is on disk while
// the download still runs.
const std::string kBody = std::string(300 * 1024, 'p') + "%%EOF";

// Both kinds: Unnamed as every download opens it, Named as a file system
// without unnamed files gets it.
class PartFileTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Unnamed && !UnnamedFilesIn(m_box.Path())) {
            GTEST_SKIP() << "no unnamed files on the file system of " << m_box.Path()
                         << "; the Named rows are what runs there";
        }
    }

    // What the folder shows beside the files the test made while a part file
    // is open: nothing for an unnamed file, one hidden-looking temporary
    // name for a named one.
    void ExpectTemporaryEntries(const Names& made, const std::string& finalName) const {
        Names names = m_box.ListFiles();
        Names others;
        for (const std::string& name : names) {
            if (std::find(made.begin(), made.end(), name) == made.end()) {
                others.push_back(name);
            }
        }
        if (GetParam() == Kind::Unnamed) {
            EXPECT_EQ(others, Names{}) << "no name of the part file is seen";
            return;
        }
        ASSERT_EQ(others.size(), 1u);
        const std::string& part = others.front();
        EXPECT_EQ(part.size() >= 5 ? part.substr(part.size() - 5) : part, ".part");
        EXPECT_TRUE(part.rfind(finalName + ".", 0) == 0 || part.front() == '.') << part;
    }

    Sandbox m_box;
};

TEST_P(PartFileTest, ReplacesTheEarlierFileOnlyWhenCommitted) {
    const std::string path = m_box.File("A_1.pdf");
    Sandbox::WriteFile(path, "earlier");
    PartFile file;
    ASSERT_TRUE(file.Open(path, GetParam()));
    ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));

    ExpectTemporaryEntries({"A_1.pdf"}, "A_1.pdf");
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");

    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(m_box.ListFiles(), Names{"A_1.pdf"});
    EXPECT_EQ(Sandbox::ReadFile(path), kBody);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~CurrentUmask()) << "as any file the user creates";
}

TEST_P(PartFileTest, WithoutCommitNothingIsLeftAndTheEarlierFileStays) {
    const std::string path = m_box.File("A_1.pdf");
    Sandbox::WriteFile(path, "earlier");
    {
        PartFile file;
        ASSERT_TRUE(file.Open(path, GetParam()));
        ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));
    }
    EXPECT_EQ(m_box.ListFiles(), Names{"A_1.pdf"});
    EXPECT_EQ(Sandbox::ReadFile(path), "earlier");

    // Opened again, a file starts empty.
    PartFile again;
    ASSERT_TRUE(again.Open(m_box.File("A_2.pdf"), GetParam()));
    ASSERT_TRUE(again.Write("x", 1));
    ASSERT_TRUE(again.Commit());
    EXPECT_EQ(Sandbox::ReadFile(m_box.File("A_2.pdf")), "x");
}

// 255 bytes is the longest name the file system takes; the temporary name
// must not need more.
TEST_P(PartFileTest, ANameAtTheLengthLimitIsSaved) {
    const std::string name = std::string(251, 'n') + ".pdf";
    PartFile file;
    ASSERT_TRUE(file.Open(m_box.File(name), GetParam()));
    ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));
    ExpectTemporaryEntries({}, name);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(m_box.ListFiles(), Names{name});
    EXPECT_EQ(Sandbox::ReadFile(m_box.File(name)), kBody);
}

TEST_P(PartFileTest, AFolderThatIsNotThereIsRefused) {
    PartFile file;
    EXPECT_FALSE(file.Open(m_box.File("gone/A_1.pdf"), GetParam()));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(m_box.ListFiles(), Names{});
}

// Every step works in the folder that Open found: a folder renamed meanwhile
// gets the file under its new name, and a new folder of the old name nothing.
TEST_P(PartFileTest, ARenamedFolderGetsTheFile) {
    const std::string folder = m_box.File("F");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const UniqueFd open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(open);
    PartFile file;
    ASSERT_TRUE(file.Open(FolderPlace{open.Get(), "A_1.pdf"}, GetParam()));
    ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));
    ASSERT_EQ(::rename(folder.c_str(), m_box.File("F.old").c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);

    ASSERT_TRUE(file.Commit());

    EXPECT_EQ(m_box.ListFiles(), (Names{"F.old/", "F.old/A_1.pdf", "F/"}));
    EXPECT_EQ(Sandbox::ReadFile(m_box.File("F.old/A_1.pdf")), kBody);
}

// A link at the final name is replaced by the file; what it pointed at is
// never written.
TEST_P(PartFileTest, ALinkAtTheFinalNameIsReplacedNeverWrittenThrough) {
    Sandbox::WriteFile(m_box.File("elsewhere.pdf"), "the user's");
    ASSERT_EQ(::symlink("elsewhere.pdf", m_box.File("A_1.pdf").c_str()), 0);
    PartFile file;
    ASSERT_TRUE(file.Open(m_box.File("A_1.pdf"), GetParam()));
    ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));
    ASSERT_TRUE(file.Commit());

    struct stat status {};
    ASSERT_EQ(::lstat(m_box.File("A_1.pdf").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(Sandbox::ReadFile(m_box.File("A_1.pdf")), kBody);
    EXPECT_EQ(Sandbox::ReadFile(m_box.File("elsewhere.pdf")), "the user's");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PartFileTest, ::testing::Values(Kind::Unnamed, Kind::Named),
                         [](const auto& instance) {
                             return instance.param == Kind::Unnamed ? "Unnamed" : "Named";
                         });

TEST(IsPartFileName, OnlyTheNamesAPartFileGets) {
    const std::pair<const char*, bool> names[] = {
        {"A_2000-1.pdf.a1b2c3d4.part", true},
        {".a1b2c3d4.part", true},
        {"A_2000-1.pdf.a1b2c3d.part", false},
        {"A_2000-1.pdf.a1b2c3d45.part", false},
        {"A_2000-1.pdf.A1B2C3D4.part", false},
        {"A_2000-1.pdf.a1b2c3d4.parts", false},
        {"A_2000-1.pdf.part", false},
        {"notes.txt.a1b2c3d4.part", false},
        {".pdf.a1b2c3d4.part", false},
        {"a1b2c3d4.part", false},
        {"A_2000-1.pdf", false},
    };
    for (const auto& [name, expected] : names) {
        EXPECT_EQ(IsPartFileName(name), expected) << name;
    }
}

// Makes every part file a named one while it lives, as a file system without
// unnamed files does.
class UnnamedFilesRefused {
public:
    UnnamedFilesRefused() { SetUnnamedFilesRefusedForTesting(true); }
    ~UnnamedFilesRefused() { SetUnnamedFilesRefusedForTesting(false); }
    UnnamedFilesRefused(const UnnamedFilesRefused&) = delete;
    UnnamedFilesRefused& operator=(const UnnamedFilesRefused&) = delete;
};

bool LockedElsewhere(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file && ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Where unnamed files are refused, the file gets a name at once and its
// writer holds it locked until it is in place, so that no later job takes it
// for an abandoned one.
TEST(AbandonedPartFiles, AWritersNamedFileIsHeldAndNeverRemoved) {
    Sandbox box;
    const UnnamedFilesRefused refused;
    PartFile file;
    ASSERT_TRUE(file.Open(box.File("A_1.pdf")));
    ASSERT_TRUE(file.Write(kBody.data(), kBody.size()));
    const Names names = box.ListFiles();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsPartFileName(names.front())) << names.front();
    EXPECT_TRUE(LockedElsewhere(box.File(names.front())));

    const UniqueFd folder(::open(box.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    RemoveAbandonedPartFiles(folder.Get());
    EXPECT_EQ(box.ListFiles(), names);

    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(box.ListFiles(), Names{"A_1.pdf"});
    EXPECT_EQ(Sandbox::ReadFile(box.File("A_1.pdf")), kBody);
}

// A writer killed with its named file half written (a child that ends
// without a word): the next job in the folder removes what it left, and only
// that.
TEST(AbandonedPartFiles, WhatAKilledWriterLeftGoesAndNothingElse) {
    Sandbox box;
    {
        const UnnamedFilesRefused refused;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* file = new PartFile;
            const bool written = file->Open(box.File("A_1.pdf")) && file->Write("x", 1);
            ::_exit(written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(box.ListFiles().size(), 1u);
    const std::string abandoned = box.ListFiles().front();
    ASSERT_TRUE(IsPartFileName(abandoned)) << abandoned;
    // Beside it: a part file that a live writer holds, the user's files of
    // names like it, and things of its naming that are no regular file.
    const std::string held = "A_2.pdf.heldhold.part";
    Sandbox::WriteFile(box.File(held), "held");
    const UniqueFd holder(::open(box.File(held).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.Get(), LOCK_EX | LOCK_NB), 0);
    for (const char* name : {"A_3.pdf.part", "notes.txt.a1b2c3d4.part", "A_4.pdf.A1B2C3D4.part"}) {
        Sandbox::WriteFile(box.File(name), "mine");
    }
    Sandbox::WriteFile(box.File("target.pdf"), "mine");
    ASSERT_EQ(::symlink("target.pdf", box.File("A_5.pdf.linkedto.part").c_str()), 0);
    ASSERT_EQ(::mkfifo(box.File("A_6.pdf.afifo123.part").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(box.File("A_7.pdf.afolder1.part").c_str(), 0755), 0);
    Names expected = box.ListFiles();
    expected.erase(std::find(expected.begin(), expected.end(), abandoned));

    const UniqueFd folder(::open(box.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    RemoveAbandonedPartFiles(folder.Get());

    EXPECT_EQ(box.ListFiles(), expected);
    EXPECT_EQ(Sandbox::ReadFile(box.File("target.pdf")), "mine");
}

} // namespace
