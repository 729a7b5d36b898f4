#include "files/folder_tree.h"

#include "files/unique_fd.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

void MakeFolder(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

void MakeLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

class DeleteFolderTreeTest : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return m_box.File(name); }
    void Write(const std::string& name) { Sandbox::WriteFile(At(name), "content of " + name); }
    Names Left() const { return m_box.ListFiles(); }

    Sandbox m_box;
};

// Files at every level, folders inside folders, an empty folder, hidden and
// read-only files; a sibling of the tree shows that nothing above it is
// touched, so "." and ".." were never followed.
TEST_F(DeleteFolderTreeTest, RemovesANestedTreeAndNothingBesideIt) {
    MakeFolder(At("tree"));
    MakeFolder(At("tree/a"));
    MakeFolder(At("tree/a/b"));
    MakeFolder(At("tree/a/b/c"));
    MakeFolder(At("tree/empty"));
    Write("tree/top.txt");
    Write("tree/.hidden");
    Write("tree/a/one.pdf");
    Write("tree/a/b/two.pdf");
    Write("tree/a/b/c/three.pdf");
    // The folder's permission decides about removal on this platform, so a
    // file without write permission goes like any other.
    Write("tree/a/b/readonly.txt");
    ASSERT_EQ(::chmod(At("tree/a/b/readonly.txt").c_str(), 0444), 0);
    Write("beside.txt");
    MakeFolder(At("beside"));
    Write("beside/kept.txt");

    DeleteFolderTree(At("tree"));

    EXPECT_EQ(Left(), (Names{"beside.txt", "beside/", "beside/kept.txt"}));
}

TEST_F(DeleteFolderTreeTest, RemovesAnEmptyFolder) {
    MakeFolder(At("empty"));
    DeleteFolderTree(At("empty"));
    EXPECT_EQ(Left(), Names{});
}

TEST_F(DeleteFolderTreeTest, TrailingSeparatorsMakeNoDifference) {
    for (const std::string suffix : {"/", "//"}) {
        MakeFolder(At("temp"));
        MakeFolder(At("temp/sub"));
        Write("temp/sub/file.part");
        Write("temp/file");

        DeleteFolderTree(At("temp") + suffix);

        EXPECT_EQ(Left(), Names{}) << "suffix " << suffix;
    }
}

TEST_F(DeleteFolderTreeTest, MissingPathOrFileChangesNothing) {
    Write("file.pdf");
    MakeFolder(At("folder"));
    Write("folder/inside.pdf");
    const Names before = Left();

    DeleteFolderTree(At("missing"));
    DeleteFolderTree(At("missing/"));
    DeleteFolderTree(At("folder/missing/deeper"));
    // Not a folder: a file named by the path is not the tree's to remove.
    DeleteFolderTree(At("file.pdf"));
    DeleteFolderTree("");

    EXPECT_EQ(Left(), before);
}

// Links inside the tree go as links; what they point to, a folder with files
// or a single file, survives untouched.
TEST_F(DeleteFolderTreeTest, SymbolicLinksAreRemovedNeverFollowed) {
    MakeFolder(At("outside"));
    Write("outside/precious.pdf");
    MakeFolder(At("outside/sub"));
    Write("outside/sub/deep.pdf");
    MakeFolder(At("tree"));
    MakeFolder(At("tree/inner"));
    MakeLink(At("outside"), At("tree/to-folder"));
    MakeLink("../../outside/precious.pdf", At("tree/inner/to-file"));
    MakeLink(At("nowhere"), At("tree/dangling"));

    DeleteFolderTree(At("tree"));

    EXPECT_EQ(Left(),
              (Names{"outside/", "outside/precious.pdf", "outside/sub/", "outside/sub/deep.pdf"}));
}

TEST_F(DeleteFolderTreeTest, APathNamingALinkRemovesTheLinkOnly) {
    MakeFolder(At("outside"));
    Write("outside/precious.pdf");
    for (const std::string suffix : {"", "/"}) {
        MakeLink(At("outside"), At("temp"));

        DeleteFolderTree(At("temp") + suffix);

        EXPECT_EQ(Left(), (Names{"outside/", "outside/precious.pdf"})) << "suffix " << suffix;
    }
}

// Builds a chain of folders whose full path is far longer than PATH_MAX, so
// that no path-based call could reach its bottom.
TEST_F(DeleteFolderTreeTest, RemovesATreeDeeperThanAnyPathBuffer) {
    const std::string name(200, 'd');
    constexpr int kLevels = 60;
    ASSERT_GT(kLevels * (name.size() + 1), static_cast<std::size_t>(PATH_MAX) * 2);
    MakeFolder(At("deep"));
    UniqueFd folder(::open(At("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder);
    for (int level = 0; level < kLevels; ++level) {
        ASSERT_EQ(::mkdirat(folder.Get(), name.c_str(), 0755), 0) << "level " << level;
        UniqueFd file(::openat(folder.Get(), "file.pdf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(file);
        folder = UniqueFd(::openat(folder.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder);
    }
    folder = UniqueFd();

    DeleteFolderTree(At("deep"));

    EXPECT_EQ(Left(), Names{});
}

// Root may remove entries from any folder, so where the tests run as root the
// removal runs in a child process under an ordinary user id, which owns the
// tree but not the write permission of the locked folder.
void DeleteAsOrdinaryUser(const std::string& treeTop, const std::string& boxPath) {
    constexpr uid_t kNobody = 65534;
    std::error_code error;
    ASSERT_EQ(::chmod(boxPath.c_str(), 0755), 0);
    ASSERT_EQ(::lchown(treeTop.c_str(), kNobody, kNobody), 0);
    for (auto it = fs::recursive_directory_iterator(treeTop, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        ASSERT_EQ(::lchown(it->path().c_str(), kNobody, kNobody), 0) << it->path();
    }
    ASSERT_FALSE(error) << error.message();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        DeleteFolderTree(treeTop);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A file that the file system refuses to remove stays, and so do its folder
// and every folder up to the one passed in; everything else goes.
TEST_F(DeleteFolderTreeTest, WhatCannotBeRemovedKeepsOnlyItsAncestors) {
    MakeFolder(At("tree"));
    Write("tree/top.txt");
    MakeFolder(At("tree/other"));
    Write("tree/other/gone.txt");
    MakeFolder(At("tree/keep"));
    Write("tree/keep/beside.txt");
    MakeFolder(At("tree/keep/gone"));
    Write("tree/keep/gone/gone.txt");
    MakeFolder(At("tree/keep/locked"));
    Write("tree/keep/locked/stuck.pdf");
    ASSERT_EQ(::chmod(At("tree/keep/locked").c_str(), 0555), 0);

    if (::geteuid() == 0) {
        DeleteAsOrdinaryUser(At("tree"), m_box.Path());
    } else {
        DeleteFolderTree(At("tree"));
    }

    EXPECT_EQ(Left(),
              (Names{"tree/", "tree/keep/", "tree/keep/locked/", "tree/keep/locked/stuck.pdf"}));
}

} // namespace
