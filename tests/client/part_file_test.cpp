#include "client/part_file.h"

#include "files/unique_fd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using Kind = PartFile::Kind;

// Whether this folder's file system gives unnamed files.
bool UnnamedFilesIn(const std::string& folder) {
    return UniqueFd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)).Get() >= 0;
}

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

INSTANTIATE_TEST_SUITE_P(Kinds, PartFileTest, ::testing::Values(Kind::Unnamed, Kind::Named),
                         [](const auto& instance) {
                             return instance.param == Kind::Unnamed ? "Unnamed" : "Named";
                         });

} // namespace
