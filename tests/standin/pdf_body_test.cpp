/*
 * Checks the generated PDF text through both ways of getting it: PdfBody for a whole body and
 * PdfBodyGenerator::Fill for a range of it. A body is a header line, a comment line with code and
 * number, filler and an end marker, and has exactly the requested size unless that is below the
 * minimum. The tests also hold that equal inputs give equal bytes, since other tests compare
 * downloads with a body built anew.
 */
#include "tools/standin/pdf_body.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(PdfBody, HasHeaderCommentAndEndMarkerAtExactSize) {
    struct Case {
        const char* number;
        std::uint64_t size;
    };
    constexpr std::array cases{
        Case{"2000-123456", 64},    Case{"2000-123456", 65},      Case{"2000-123456", 8192},
        Case{"2000-123456", 70001}, Case{"H09-123456", 4096 + 1}, Case{"a b/c", 1000},
    };
    for (const auto& [number, size] : cases) {
        const std::string body = PdfBody("A", number, size);
        EXPECT_EQ(body.size(), size) << number << " " << size;
        EXPECT_EQ(body.rfind("%PDF-1.4\n", 0), 0u) << size;
        EXPECT_TRUE(body.ends_with("%%EOF\n")) << size;
        // The marker and its newline take 6 bytes, so a body of 64 has its first "%%EOF" at 58. An
        // earlier hit would mean the comment or the filler contains one.
        EXPECT_EQ(body.find("%%EOF"), size - 6) << "end marker only at the end, size " << size;
        // The 64 and 65 byte cases are checked for frame and size only.
        if (size >= 200) {
            EXPECT_NE(body.find(std::string("A ") + number + "\n"), std::string::npos) << size;
        }
    }
}

TEST(PdfBody, LongNumberInSmallestBodyKeepsTheFrame) {
    const std::string number(500, '9');
    const std::string body = PdfBody("U1", number, kMinPdfBodySize);
    ASSERT_EQ(body.size(), kMinPdfBodySize);
    EXPECT_EQ(body.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_TRUE(body.ends_with("\n%%EOF\n"));
}

TEST(PdfBody, SizeBelowTheSmallestIsRaised) {
    EXPECT_EQ(PdfBody("A", "1", 10).size(), kMinPdfBodySize);
}

TEST(PdfBody, PiecesOfAnySizeMatchTheWholeBody) {
    constexpr std::uint64_t size = 300000;
    const std::string whole = PdfBody("Y", "2000-42", size);
    const PdfBodyGenerator generator("Y", "2000-42", size);
    // 299999 leaves a last piece of a single byte, and 1, 7 and 4093 make the borders fall at
    // shifting places in the text.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4093},
                                    std::size_t{65536}, std::size_t{299999}}) {
        std::string assembled;
        std::string buffer(piece, '\0');
        for (std::uint64_t offset = 0; offset < size; offset += piece) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, size - offset));
            generator.Fill(offset, buffer.data(), n);
            assembled.append(buffer, 0, n);
        }
        EXPECT_TRUE(assembled == whole) << "pieces of " << piece;
    }
}

TEST(PdfBody, FillBeyondTheEndThrows) {
    const PdfBodyGenerator generator("A", "1", 100);
    char buffer[8];
    // 96 + 8 is 104, four bytes past the end, so a range that starts inside the body is refused
    // too.
    EXPECT_THROW(generator.Fill(96, buffer, 8), std::out_of_range);
}

TEST(PdfBody, DependsOnCodeAndNumberOnly) {
    const std::string body = PdfBody("A", "2000-1", 20000);
    EXPECT_EQ(PdfBody("A", "2000-1", 20000), body);
    EXPECT_NE(PdfBody("B", "2000-1", 20000), body);
    EXPECT_NE(PdfBody("A", "2000-2", 20000), body);
    // Not only the comment line: the filler differs too, so a swapped file
    // shows even where the comment is not compared.
    const std::string other = PdfBody("A", "2000-2", 20000);
    EXPECT_NE(body.substr(1000, 1000), other.substr(1000, 1000));
}

} // namespace
