// The numbers of a job as OPS is asked for them, the kind table and the file
// names of what it saves.
#include "client/ops_numbers.h"
#include "engine/job/job.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Checks how a typed number and the kind code of its row become an OPS inquiry reference, and how
// the saved PDF is named from them. One table drives the main test: a row gives the input and
// either the expected reference and wanted kind or, with a null reference, a refusal. Numbers in
// the first service's notation take their kind from the row, while numbers typed with a country
// leave the wanted kind empty. The file name test feeds the number read this way into the path
// function together with a job.
struct NumberCase {
    const char* typed;
    const char* kindCode;
    const char* reference; // the inquiry's reference; nullptr: refused
    const char* wantedKind;
};

constexpr std::array<NumberCase, 27> kNumberCases{{
    // The first service's notations, and the row's kind.
    {"2000-123456", "A", "epodoc/JP2000123456", "A"},
    {"2000-012345", "A1", "epodoc/JP2000012345", "A"},
    {"H09-123456", "A", "epodoc/JPH09123456", "A"},
    {"H09-012345", "A", "epodoc/JPH0912345", "A"},
    {"S58-002167", "B", "epodoc/JPS582167", "B"},
    {"h07-000001", "Y", "epodoc/JPH071", "Y"},
    {"2500001", "C", "epodoc/JP2500001", "B"},
    {"3000001", "U1", "epodoc/JP3000001", "U"},
    // Full-width digits and a Japanese dash, as copied from a document.
    {"\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xE2\x88\x92\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC"
     "\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96",
     "U", "epodoc/JP2000123456", "U"},
    // Typed with their own country: their kind, whatever the row, in the
    // one form OPS is known to answer for epodoc and docdb numbers alike:
    // epodoc, the kind after a dot, or none.
    {"EP1000000A1", "N1", "epodoc/EP1000000.A1", ""},
    {"JP2000123456A", "A", "epodoc/JP2000123456.A", ""},
    {"JPH0912345B", "A", "epodoc/JPH0912345.B", ""},
    {"US4045292", "Y", "epodoc/US4045292", ""},
    {"ep1000000b1", "A", "epodoc/EP1000000.B1", ""},
    {"EP.1000000.A1", "A", "epodoc/EP1000000.A1", ""},
    {"JP.2000123456.A", "B", "epodoc/JP2000123456.A", ""},
    {"ep.1000000.b1", "A", "epodoc/EP1000000.B1", ""},
    {"EP.1000000", "A", "epodoc/EP1000000", ""},
    {"JP.H0912345", "A", "epodoc/JPH0912345", ""},
    // Rows without an OPS counterpart, and what no notation covers.
    {"2000-123456", "N1", nullptr, ""},
    {"H09-123456", "H", nullptr, ""},
    {"2500001", "Z", nullptr, ""},
    {"2000-123456", "I", nullptr, ""},
    {"2000-12345", "A", nullptr, ""},
    {"25000011", "A", nullptr, ""},
    {"R01-123456", "A", nullptr, ""},
    {"EP 1000000", "A", nullptr, ""},
}};

TEST(OpsNumbers, NotationsBecomeTheInquirysReference) {
    for (const auto& [typed, kindCode, reference, wantedKind] : kNumberCases) {
        const OpsNumberResult result = ReadOpsNumber(typed, kindCode);
        if (reference == nullptr) {
            EXPECT_FALSE(result.number) << typed << " " << kindCode;
            EXPECT_FALSE(result.refusal.empty()) << typed;
            continue;
        }
        ASSERT_TRUE(result.number) << typed << ": " << result.refusal;
        EXPECT_EQ(result.number->InquiryReference(), reference) << typed;
        EXPECT_EQ(result.number->wantedKind, wantedKind) << typed;
        // The flag must be set exactly when the row's kind is wanted, which is when the number
        // came without a country.
        EXPECT_EQ(result.number->seedNotation, *wantedKind != '\0') << typed;
    }
}

// The kind comes from the typed text, not the row: JPH0912345A stays A although the row says B. In
// the dotted form the dots separate the three parts.
TEST(OpsNumbers, TypedNumbersAreSplitIntoCountryNumberAndKind) {
    const OpsNumberResult era = ReadOpsNumber("JPH0912345A", "B");
    ASSERT_TRUE(era.number);
    EXPECT_EQ(era.number->country, "JP");
    EXPECT_EQ(era.number->number, "H0912345");
    EXPECT_EQ(era.number->kind, "A");

    const OpsNumberResult docdb = ReadOpsNumber("EP.1000000.A1", "A");
    ASSERT_TRUE(docdb.number);
    EXPECT_EQ(docdb.number->country, "EP");
    EXPECT_EQ(docdb.number->number, "1000000");
    EXPECT_EQ(docdb.number->kind, "A1");
}

TEST(OpsNumbers, TheWhiteSpaceAroundANumberGoes) {
    constexpr std::array<std::pair<const char*, const char*>, 5> kTrimmed{{
        {"  EP1000000A1", "EP1000000A1"},
        {"\tEP.1000000.B1 \t", "EP.1000000.B1"},
        // An ideographic space and a no-break space, as copied from a page.
        {"\xE3\x80\x80"
         "2000-123456\xC2\xA0",
         "2000-123456"},
        // Inside a number it stays, and the number is refused.
        {" EP 1000000 ", "EP 1000000"},
        {"2500001", "2500001"},
    }};
    for (const auto& [typed, trimmed] : kTrimmed) {
        EXPECT_EQ(TrimOpsNumber(typed), trimmed) << typed;
    }
}

TEST(OpsNumbers, RefusalsSayWhatIsWrong) {
    const std::string kind = ReadOpsNumber("2000-123456", "N1").refusal;
    EXPECT_NE(kind.find("N1 (Journal of technical disclosure) has no counterpart at the EPO"),
              std::string::npos)
        << kind;
    const std::string notation = ReadOpsNumber("2000-12345", "A").refusal;
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the typed number.
    EXPECT_EQ(notation.rfind("2000-12345 Not a number the EPO can be asked for", 0), 0u)
        << notation;
}

TEST(OpsNumbers, KindTable) {
    constexpr std::array<std::pair<const char*, const char*>, 11> kRows{{
        {"A", "A"},
        {"A1", "A"},
        {"B", "B"},
        {"C", "B"},
        {"U", "U"},
        {"U1", "U"},
        {"Y", "Y"},
        {"N1", nullptr},
        {"H", nullptr},
        {"Z", nullptr},
        {"I", nullptr},
    }};
    for (const auto& [code, wanted] : kRows) {
        const std::optional<std::string> kind = OpsKindFor(code);
        EXPECT_EQ(kind.has_value(), wanted != nullptr) << code;
        // A failed EXPECT does not stop the test, so both sides are checked before either is
        // dereferenced.
        if (kind && wanted != nullptr) {
            EXPECT_EQ(*kind, wanted) << code;
        }
    }
    // The kind found may carry a digit after the wanted letter, as B2 does for B. An empty kind
    // fits nothing wanted.
    EXPECT_TRUE(OpsKindFits("B2", "B"));
    EXPECT_TRUE(OpsKindFits("A0", "A"));
    EXPECT_FALSE(OpsKindFits("U", "A"));
    EXPECT_FALSE(OpsKindFits("", "A"));
}

TEST(OpsNumbers, FileNames) {
    struct NameCase {
        const char* typed;
        const char* kindCode;
        const char* foundKind;
        const char* path;
    };
    // A number in the first service's notation is saved as row code, underscore and typed text,
    // whatever kind was found: B2 still gives B_H09-012345. One typed with a country drops its
    // dots and keeps its own kind, so EP1000000A1 stays A1 though A0 was found. Only US4045292,
    // typed without a kind, gets the found A appended.
    constexpr std::array<NameCase, 5> kNames{{
        {"2000-123456", "A", "A", "/save/A_2000-123456.pdf"},
        {"H09-012345", "B", "B2", "/save/B_H09-012345.pdf"},
        {"EP1000000A1", "A", "A0", "/save/EP1000000A1.pdf"},
        {"EP.1000000.B1", "A", "B1", "/save/EP1000000B1.pdf"},
        {"US4045292", "A", "A", "/save/US4045292A.pdf"},
    }};
    for (const auto& [typed, kindCode, foundKind, path] : kNames) {
        const OpsNumberResult result = ReadOpsNumber(typed, kindCode);
        ASSERT_TRUE(result.number) << typed;
        DownloadJob job;
        job.m_strSaveFolder = "/save";
        job.m_strKindCode = kindCode;
        job.m_strNumber = typed;
        EXPECT_EQ(OpsPdfFilePath(job, *result.number, foundKind), path) << typed;
    }
}

} // namespace
