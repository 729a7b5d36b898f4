/*
 * Checks how a whole PDF is told from a cut or foreign body: "%PDF-" must lie within the first
 * kPdfMarkWindow bytes and "%%EOF" within the last. Each row of the table is put to the in-memory
 * check, once as two windows and once as the full body, and then to the file check, and all three
 * must agree. A separate test covers what only the file check can meet, such as links, folders,
 * pipes and missing paths.
 */
#include "files/whole_pdf.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

struct BodyCase {
    const char* name;
    std::string body;
    bool whole;
};

// Longer than the window, so in the large bodies the head and the tail do not overlap, and free of
// any character of the two marks.
const std::string kFiller(4096, 'x');

class WholePdfTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(WholePdfTest, TheMarksDecideInMemoryAndOnDisk) {
    const BodyCase& row = GetParam();
    const std::string head = row.body.substr(0, kPdfMarkWindow);
    // The min keeps the start from wrapping below zero when the body is shorter than the window:
    // the 15-byte Minimal body gives start 0, so head and tail are both the full body.
    const std::string tail =
        row.body.substr(row.body.size() - std::min(row.body.size(), kPdfMarkWindow));
    EXPECT_EQ(IsWholePdf(head, tail), row.whole);
    // The whole body passed as both halves gives the same answer.
    EXPECT_EQ(IsWholePdf(row.body, row.body), row.whole);

    Sandbox box;
    Sandbox::WriteFile(box.File("a.pdf"), row.body);
    EXPECT_EQ(IsWholePdfFile(box.File("a.pdf")), row.whole);
}

// A mark counts only if all of it is inside the window. After 1019 bytes the five of "%PDF-" end
// at 1024 and pass; after 1020 they end at 1025 and fail, and the trailer cases mirror this from
// the end. The Gif body needs its explicit length of 10, as it holds zero bytes that would
// otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WholePdfTest,
    ::testing::Values(BodyCase{"Minimal", "%PDF-1.4\n%%EOF\n", true},
                      BodyCase{"Large", "%PDF-1.7\n" + kFiller + "\n%%EOF\n", true},
                      BodyCase{"HeaderAtTheEdgeOfTheWindow",
                               std::string(1019, ' ') + "%PDF-" + kFiller + "%%EOF", true},
                      BodyCase{"HeaderJustPastTheWindow",
                               std::string(1020, ' ') + "%PDF-" + kFiller + "%%EOF", false},
                      BodyCase{"TrailerAtTheEdgeOfTheWindow",
                               "%PDF-1.4" + kFiller + "%%EOF" + std::string(1019, '\n'), true},
                      BodyCase{"TrailerJustBeforeTheWindow",
                               "%PDF-1.4" + kFiller + "%%EOF" + std::string(1020, '\n'), false},
                      BodyCase{"CutShort", "%PDF-1.4\n" + kFiller, false},
                      BodyCase{"HtmlPage", "<html><body>Please log in</body></html>", false},
                      BodyCase{"Gif", std::string("GIF89a\x01\x00\x01\x00", 10), false},
                      BodyCase{"Empty", "", false},
                      BodyCase{"MarksOnlyInLowerCase", "%pdf-1.4\n%%eof", false}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(WholePdfFileTest, OnlyARegularFileCanPass) {
    Sandbox box;
    Sandbox::WriteFile(box.File("real.pdf"), "%PDF-1.4\n%%EOF\n");
    // The relative target resolves beside the link, so the link does lead to a whole PDF and can
    // be refused only for being a link.
    ASSERT_EQ(::symlink("real.pdf", box.File("link.pdf").c_str()), 0);
    ASSERT_EQ(::mkdir(box.File("folder.pdf").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(box.File("fifo.pdf").c_str(), 0644), 0);

    // A link to a whole PDF is not a file of this folder: its target may be
    // anywhere, and may change.
    EXPECT_TRUE(IsWholePdfFile(box.File("real.pdf")));
    EXPECT_FALSE(IsWholePdfFile(box.File("link.pdf")));
    EXPECT_FALSE(IsWholePdfFile(box.File("folder.pdf")));
    // Returns at once: a FIFO with no writer must not block the check.
    EXPECT_FALSE(IsWholePdfFile(box.File("fifo.pdf")));
    EXPECT_FALSE(IsWholePdfFile(box.File("missing.pdf")));
}

} // namespace
