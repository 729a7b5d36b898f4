// A file that lives only while its holder does: read back through its own
// path after its folder was renamed, and gone with its holder, unnamed or,
// where unnamed files are refused, under a part file's name held locked.
#include "files/scratch_file.h"

#include "files/part_file.h"
#include "files/unique_fd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

const std::string kPage = "%PDF-1.4\n% one page\n%%EOF\n";

bool LockedElsewhere(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file && ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

class ScratchFileTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetUnnamedFilesRefusedForTesting(GetParam()); }
    void TearDown() override { SetUnnamedFilesRefusedForTesting(false); }

    Sandbox m_box;
};

TEST_P(ScratchFileTest, ReadThroughItsOwnPathAndGoneWithItsHolder) {
    const bool named = GetParam();
    const std::string folder = m_box.File("temp");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const UniqueFd open(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(open);
    {
        ScratchFile file;
        ASSERT_TRUE(file.Create(FolderPlace{open.Get(), "A_1.pdf"}, kPage));
        const Names names = m_box.ListFiles();
        if (named) {
            ASSERT_EQ(names.size(), 2u);
            const std::string name = names.back().substr(names.back().rfind('/') + 1);
            EXPECT_TRUE(IsPartFileName(name) && name.rfind("A_1.pdf.", 0) == 0) << name;
            EXPECT_TRUE(LockedElsewhere(m_box.File(names.back())));
        } else {
            EXPECT_EQ(names, Names{"temp/"});
        }
        // The folder renamed and another put in its place: the path still
        // names the file itself.
        ASSERT_EQ(::rename(folder.c_str(), m_box.File("moved").c_str()), 0);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        EXPECT_EQ(Sandbox::ReadFile(file.Path()), kPage);
        ScratchFile moved = std::move(file);
        EXPECT_EQ(Sandbox::ReadFile(moved.Path()), kPage);
    }
    EXPECT_EQ(m_box.ListFiles(), (Names{"moved/", "temp/"}));
}

INSTANTIATE_TEST_SUITE_P(Files, ScratchFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

} // namespace
