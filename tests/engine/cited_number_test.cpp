// Citations read as the numbers they cite, for both services: the table of
// lines that each front end also runs end to end.
#include "client/ipdl_service.h"
#include "client/ops_service.h"
#include "data/kinds.h"
#include "engine/job/cited_number.h"
#include "support/citation_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CitedNumbers, EachLineOfTheTableWithBothServices) {
    const IpdlDocumentService first;
    const OpsDocumentService ops{OpsSettings{}};
    for (const auto& [line, kindRow, number, refusal] : kCitationLines) {
        for (const DocumentService* service : {static_cast<const DocumentService*>(&first),
                                               static_cast<const DocumentService*>(&ops)}) {
            const ServiceNumber read = ReadJobNumber(*service, line, kindRow);
            EXPECT_EQ(read.refusal, refusal) << line;
            // A refused line stays as typed, so that it is refused again.
            EXPECT_EQ(read.number, *refusal == '\0' ? number : line) << line;
            EXPECT_EQ(ReadJobNumber(*service, read.number, kindRow).number, read.number) << line;
        }
    }
}

// Whatever follows the words or stands around them that no citation has
// leaves the line as it was: the service reads it as ever.
TEST(CitedNumbers, OtherLinesAreNoCitations) {
    for (const char* line :
         {"特開", "特開ABC", "特開2000-123456の図1", "X特開2000-123456", "特開2000-123456号公報号",
          "特開平123-456", " 2000-123456", "EP1000000A1", "JP2000123456A", "実用新案2000-123456"}) {
        EXPECT_FALSE(ReadCitation(line, 0).cited) << line;
    }
    const IpdlDocumentService first;
    EXPECT_EQ(ReadJobNumber(first, " 2000-123456", 0).number, " 2000-123456");
}

// Every kind whose Japanese name carries a word is named by its citations.
TEST(CitedNumbers, EveryKindWithAWordIsCited) {
    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        if (g_strKindWords.at(row).empty()) {
            continue;
        }
        const std::string line = std::string(g_strKindWords.at(row)) + "2000-123456";
        const CitedNumber cited = ReadCitation(line, row);
        EXPECT_TRUE(cited.cited) << row;
        EXPECT_EQ(cited.number, "2000-123456") << row;
        EXPECT_EQ(cited.refusal, "") << row;
    }
}

} // namespace
