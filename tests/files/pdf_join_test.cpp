// Joining one-page PDFs, as the OPS stand-in serves them, into one document.
#include "files/pdf_join.h"
#include "files/unique_fd.h"
#include "support/pdf_pages.h"
#include "support/sandbox.h"
#include "tools/ops_standin/hostile_pages.h"
#include "tools/ops_standin/page_pdf.h"

#include <fcntl.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One TiB, far above anything joined here, so TooBig can only come from a test that passes a bound
// of its own.
constexpr std::uint64_t kNoBound = std::uint64_t{1} << 40;

// Gives the tests page files on disk and a join into a file. GoogleTest builds a fresh fixture for
// each test, so names such as joined.pdf can't clash between tests, only within one.
class PdfJoin : public ::testing::Test {
protected:
    // Page files of a document of n pages, in order.
    std::vector<std::string> Pages(const std::string& document, int n) const {
        std::vector<std::string> paths;
        for (int page = 1; page <= n; ++page) {
            // The name depends on the document and the page number but not on n, so a second call
            // for the same document writes over the pages of the first. A test that loops relies
            // on this to start each round with sound pages.
            const std::string path = m_sandbox.File(document + "-" + std::to_string(page) + ".pdf");
            Sandbox::WriteFile(path, OnePagePdf(PageLabel(document, "A", page, n)));
            paths.push_back(path);
        }
        return paths;
    }

    // Opens with O_TRUNC, so a test may join to the same path repeatedly without the tail of a
    // longer earlier result staying behind. The descriptor is closed by the time the caller gets
    // the result and reads the file.
    PdfJoinResult JoinTo(const std::vector<std::string>& pages, const std::string& out,
                         std::uint64_t maxBytes = kNoBound) const {
        const UniqueFd fd(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        // EXPECT, since GoogleTest's ASSERT macros return without a value and can't stand in a
        // function that returns one. A failed open is therefore reported, but the join is still
        // called.
        EXPECT_TRUE(fd);
        return JoinPdfPagesToFd(pages, fd.Get(), maxBytes);
    }

    Sandbox m_sandbox;
};

TEST_F(PdfJoin, PagesStayInTheirOrder) {
    // One page is the smallest document that joins. Each label carries n as well as the page
    // number, so pages left from an earlier round would show up as wrong texts.
    for (const int n : {1, 2, 7}) {
        const std::vector<std::string> pages = Pages("JP2000123456", n);
        const std::string out = m_sandbox.File("joined.pdf");
        const PdfJoinResult result = JoinTo(pages, out);
        ASSERT_EQ(result.outcome, PdfJoinResult::Outcome::Joined) << result.detail;
        const auto texts = PdfPageTexts(out);
        ASSERT_TRUE(texts) << n;
        std::vector<std::string> expected;
        for (int page = 1; page <= n; ++page) {
            expected.push_back(PageLabel("JP2000123456", "A", page, n));
        }
        EXPECT_EQ(*texts, expected);
    }
}

TEST_F(PdfJoin, TheSamePagesGiveTheSameBytes) {
    const std::vector<std::string> pages = Pages("EP1000000", 3);
    // The outcomes are asserted first because two failed joins could leave equal files too.
    // Anything in the output that depended on the time, on chance or on the target's name would
    // make the two files differ.
    ASSERT_EQ(JoinTo(pages, m_sandbox.File("a.pdf")).outcome, PdfJoinResult::Outcome::Joined);
    ASSERT_EQ(JoinTo(pages, m_sandbox.File("b.pdf")).outcome, PdfJoinResult::Outcome::Joined);
    EXPECT_EQ(Sandbox::ReadFile(m_sandbox.File("a.pdf")),
              Sandbox::ReadFile(m_sandbox.File("b.pdf")));
}

TEST_F(PdfJoin, ABadPageIsNamed) {
    const std::string whole = OnePagePdf("page");
    // Built with the join under test, so it is a well-formed PDF whose only fault as an input is
    // its page count.
    const std::string twoPages = [&] {
        const std::vector<std::string> two = Pages("two", 2);
        const std::string path = m_sandbox.File("two.pdf");
        EXPECT_EQ(JoinTo(two, path).outcome, PdfJoinResult::Outcome::Joined);
        return Sandbox::ReadFile(path);
    }();
    struct BadPage {
        const char* what;
        std::string bytes;
    };
    const std::vector<BadPage> kBad{
        {"an HTML page", "<html><body>Fair use</body></html>"},
        {"a page cut short", whole.substr(0, whole.size() / 2)},
        {"nothing", ""},
        {"two pages", twoPages},
    };
    for (const auto& [what, bytes] : kBad) {
        // The pages are made anew in each round, then the middle one is spoilt. BadPage must name
        // index 1: the index counts from zero, so that is the second of three pages, and its sound
        // neighbours are not blamed.
        std::vector<std::string> pages = Pages("JP2000123456", 3);
        Sandbox::WriteFile(pages[1], bytes);
        const PdfJoinResult result = JoinTo(pages, m_sandbox.File("joined.pdf"));
        EXPECT_EQ(result.outcome, PdfJoinResult::Outcome::BadPage) << what;
        EXPECT_EQ(result.page, 1u) << what;
    }
    // A page file that can't be found, and below it an empty list, give the same outcome as
    // damaged bytes. The page index is not checked for these two.
    const std::vector<std::string> missing{m_sandbox.File("no-such-page.pdf")};
    EXPECT_EQ(JoinTo(missing, m_sandbox.File("joined.pdf")).outcome,
              PdfJoinResult::Outcome::BadPage);
    EXPECT_EQ(JoinTo({}, m_sandbox.File("joined.pdf")).outcome, PdfJoinResult::Outcome::BadPage);
}

TEST_F(PdfJoin, TheBoundAndTheSinkStopTheJoin) {
    const std::vector<std::string> pages = Pages("JP2000123456", 3);
    EXPECT_EQ(JoinTo(pages, m_sandbox.File("small.pdf"), 500).outcome,
              PdfJoinResult::Outcome::TooBig);

    std::string received;
    // The sink takes each piece before it answers, and refuses once 100 bytes or more have
    // arrived. That false must come back as WriteFailed, distinct from TooBig, which kNoBound
    // rules out here.
    const PdfJoinResult refused = JoinPdfPages(
        pages,
        [&](std::string_view piece) {
            received += piece;
            return received.size() < 100;
        },
        kNoBound);
    EXPECT_EQ(refused.outcome, PdfJoinResult::Outcome::WriteFailed);

    std::string whole;
    const PdfJoinResult joined = JoinPdfPages(
        pages,
        [&](std::string_view piece) {
            whole += piece;
            return true;
        },
        kNoBound);
    ASSERT_EQ(joined.outcome, PdfJoinResult::Outcome::Joined);
    // rfind with position 0 can match only at the very start, so this checks the prefix without
    // searching the whole document.
    EXPECT_EQ(whole.rfind("%PDF-", 0), 0u);
    // The bound is inclusive: a document of exactly maxBytes joins, and one byte less is TooBig.
    // The size comes from the join into the string above, so this also needs the file variant to
    // produce the same number of bytes.
    EXPECT_EQ(JoinTo(pages, m_sandbox.File("exact.pdf"), whole.size()).outcome,
              PdfJoinResult::Outcome::Joined);
    EXPECT_EQ(JoinTo(pages, m_sandbox.File("short.pdf"), whole.size() - 1).outcome,
              PdfJoinResult::Outcome::TooBig);
}

// Pages whose objects libqpdf would walk recursively, as deep as they go,
// on the joining thread's stack: refused before it copies them.
TEST_F(PdfJoin, PagesLibqpdfWouldWalkTooDeepAreRefused) {
    struct Case {
        const char* what;
        std::string page;
        PdfJoinResult::Outcome outcome;
    };
    // The two cases of depth 100 have the same shapes as the hostile ones. They show that depth is
    // what gets a page refused, and that a limit set too low would turn away pages that must still
    // join.
    const std::vector<Case> kCases{
        {"a chain of 60,000 objects", ObjectChainPdf("page 2", kHostileChainLinks),
         PdfJoinResult::Outcome::BadPage},
        {"a page 60,000 levels down its tree", DeepPageTreePdf("page 2", kHostilePageTreeLevels),
         PdfJoinResult::Outcome::BadPage},
        {"a chain of 100 objects", ObjectChainPdf("page 2", 100), PdfJoinResult::Outcome::Joined},
        {"a page 100 levels down", DeepPageTreePdf("page 2", 100), PdfJoinResult::Outcome::Joined},
    };
    for (const auto& [what, page, outcome] : kCases) {
        const std::vector<std::string> pages{OnePagePdf("page 1"), page, OnePagePdf("page 3")};
        std::string joined;
        const PdfJoinResult result = JoinPdfPageBytes(
            pages,
            [&](std::string_view piece) {
                joined += piece;
                return true;
            },
            kNoBound);
        EXPECT_EQ(result.outcome, outcome) << what << ": " << result.detail;
        if (outcome == PdfJoinResult::Outcome::BadPage) {
            EXPECT_EQ(result.page, 1u) << what;
            // After a refusal, whatever the sink received is no document, so the text check below
            // is only for joined cases.
            continue;
        }
        const std::string out = m_sandbox.File("joined.pdf");
        Sandbox::WriteFile(out, joined);
        EXPECT_EQ(PdfPageTexts(out), (std::vector<std::string>{"page 1", "page 2", "page 3"}))
            << what;
    }
}

// A stream is neither decoded nor compressed: a content stream of Flate over
// Flate of 4 GiB of zeros and an image that no filter shrinks come out as
// they went in.
TEST_F(PdfJoin, StreamsAreCopiedAsTheyCame) {
    const std::vector<std::string> pages{OnePagePdf("page 1"), FilterBombPdf("page 2"),
                                         LargeImagePdf("page 3", 300 * 1024)};
    std::string joined;
    const PdfJoinResult result = JoinPdfPageBytes(
        pages,
        [&](std::string_view piece) {
            joined += piece;
            return true;
        },
        kNoBound);
    ASSERT_EQ(result.outcome, PdfJoinResult::Outcome::Joined) << result.detail;
    // Taken from the source pages before the join's output is read, one content stream per page
    // and in page order, so a swapped stream fails as well as a changed one.
    std::vector<std::vector<std::string>> expected;
    for (const std::string& page : pages) {
        const auto contents = PdfPageContentBytes(page);
        ASSERT_TRUE(contents && contents->size() == 1);
        expected.push_back(contents->front());
    }
    const auto contents = PdfPageContentBytes(joined);
    ASSERT_TRUE(contents);
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the raw
    // stream bytes.
    EXPECT_TRUE(*contents == expected) << "the content streams changed";
}

// The stop is asked before every piece: once it says so, nothing more
// reaches the sink.
TEST_F(PdfJoin, TheStopEndsTheJoinBeforeItsNextPiece) {
    // The large second page keeps the join going past five pieces; a join that ended sooner would
    // never reach the last stop.
    const std::vector<std::string> pages{OnePagePdf("page 1"), LargeImagePdf("page 2", 1 << 20)};
    for (const std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
        std::size_t pieces = 0;
        // With stopAfter 0 the condition holds at the first question (0 >= 0), so the sink is
        // never called. With 5 it turns true once the fifth piece is counted, and a sixth would
        // break the equality below.
        const PdfJoinResult result = JoinPdfPageBytes(
            pages,
            [&](std::string_view) {
                ++pieces;
                return true;
            },
            kNoBound, [&] { return pieces >= stopAfter; });
        EXPECT_EQ(result.outcome, PdfJoinResult::Outcome::Stopped) << stopAfter;
        EXPECT_EQ(pieces, stopAfter);
    }
}

// The joined document names itself and leads to its sections: the outline
// as given, in its order and to its pages, and the information dictionary
// with the texts given and nothing else; the pages' streams stay as they
// came.
TEST_F(PdfJoin, TheDocumentSaysWhatItIsAndWhereItsSectionsStart) {
    struct Case {
        const char* what;
        std::vector<PdfOutlineEntry> outline;
        std::vector<PdfOutlineItem> shown;
    };
    // Outline pages count from zero, so four pages allow 0 to 3. "Search report" at 4 is dropped
    // without failing the join, and "Abstract" beside it stays. The last title holds a dash in
    // UTF-8, which must read back as the same bytes.
    const std::vector<Case> kCases{
        {"sections",
         {{"Abstract", 0}, {"Description", 1}, {"Claims", 2}, {"Drawings", 3}},
         {{"Abstract", 0}, {"Description", 1}, {"Claims", 2}, {"Drawings", 3}}},
        {"no sections", {}, {}},
        {"a section past the last page",
         {{"Abstract", 0}, {"Search report", 4}},
         {{"Abstract", 0}}},
        {"a title beyond ASCII",
         {{"Amendments \xe2\x80\x94 1", 3}},
         {{"Amendments \xe2\x80\x94 1", 3}}},
    };
    const std::time_t created = 1798700000;
    for (const auto& [what, outline, shown] : kCases) {
        const std::vector<std::string> pages = Pages("JP2000123456", 4);
        const std::string out = m_sandbox.File("joined.pdf");
        const UniqueFd fd(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd);
        const PdfDocumentInfo info{"JP2000123456A", "Published patent application",
                                   "Quillmere 1.0.0.1", created, outline};
        const PdfJoinResult result = JoinPdfPagesToFd(pages, fd.Get(), kNoBound, info);
        ASSERT_EQ(result.outcome, PdfJoinResult::Outcome::Joined) << what << ": " << result.detail;
        const std::optional<PdfSelfDescription> read = ReadPdfSelfDescription(out);
        ASSERT_TRUE(read) << what;
        EXPECT_EQ(read->outline, shown) << what;
        EXPECT_EQ(read->showsOutline, !shown.empty()) << what;
        // The whole map is compared, so an extra key fails the test just as a missing one does.
        // The date is expected through PdfDate, which keeps the check independent of the machine's
        // time zone.
        const std::map<std::string, std::string> expected{
            {"Title", "JP2000123456A"},
            {"Subject", "Published patent application"},
            {"Creator", "Quillmere 1.0.0.1"},
            {"CreationDate", PdfDate(created)},
        };
        EXPECT_EQ(read->info, expected) << what;
        EXPECT_EQ(PdfPageTexts(out)->size(), 4u) << what;
        const auto contents = PdfPageContentBytes(Sandbox::ReadFile(out));
        ASSERT_TRUE(contents) << what;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            EXPECT_EQ((*contents)[page],
                      PdfPageContentBytes(Sandbox::ReadFile(pages[page]))->front())
                << what << " page " << page + 1;
        }
    }
}

// Without a title the document has no information dictionary at all.
TEST_F(PdfJoin, NoTitleNoInformation) {
    const std::string out = m_sandbox.File("joined.pdf");
    ASSERT_EQ(JoinTo(Pages("EP1000000", 2), out).outcome, PdfJoinResult::Outcome::Joined);
    const std::optional<PdfSelfDescription> read = ReadPdfSelfDescription(out);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->info.empty());
    EXPECT_TRUE(read->outline.empty());
}

// A PDF date in local time with the offset the time zone has then, whatever
// the zone.
TEST(PdfDateTest, LocalTimeWithItsOffset) {
    struct Zone {
        const char* tz;
        const char* date;
    };
    // 2026-12-31 12:00:00 UTC
    constexpr std::time_t kWhen = 1798718400;
    // POSIX zone strings count hours west of UTC as positive, the reverse of the offset in the
    // date: JST-9 turns 12:00 into 21:00 with +09'00', and 3:30 gives 08:30 with -03'30'. They
    // spell the offset out, so no zone database is needed.
    const Zone kZones[] = {
        {"UTC0", "D:20261231120000+00'00'"},
        {"JST-9", "D:20261231210000+09'00'"},
        {"<-0330>3:30", "D:20261231083000-03'30'"},
    };
    const char* before = std::getenv("TZ");
    // Copied because setenv may invalidate what getenv returned. Afterwards the old pointer is
    // only compared with null, which tells an unset TZ from an empty one.
    const std::string saved = before != nullptr ? before : "";
    for (const auto& [tz, date] : kZones) {
        setenv("TZ", tz, 1);
        tzset();
        // EXPECT, so that a wrong date doesn't leave the test before TZ is restored.
        EXPECT_EQ(PdfDate(kWhen), date) << tz;
    }
    // TZ belongs to the whole process, so later tests would otherwise run in the last zone of the
    // table. The closing tzset makes the C library take up the restored value.
    if (before != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
