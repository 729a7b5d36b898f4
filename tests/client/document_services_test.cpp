// What the front ends ask of each service before a job: how a typed number
// reads (the form the job takes, or why the service cannot be asked for it)
// and where its document is saved.
#include "client/ipdl_service.h"
#include "client/ops_service.h"
#include "engine/job/job.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReadRow {
    bool ops;
    const char* typed;
    const char* kind;
    const char* number;  // as the job takes it
    const char* refusal; // the beginning of the refusal; "" when taken
    const char* file;    // after the save folder; "" when it waits for the document
};

constexpr ReadRow kRows[] = {
    // The first service takes every number as typed, of any kind, leading
    // white space included.
    {false, " 2000-123456", "A", " 2000-123456", "", "/A_ 2000-123456.pdf"},
    {false, "anything", "N1", "anything", "", "/N1_anything.pdf"},
    // OPS drops the white space and names the first service's notations as
    // the first service does.
    {true, " 2000-123456", "A", "2000-123456", "", "/A_2000-123456.pdf"},
    {true, "H09-012345", "C", "H09-012345", "", "/C_H09-012345.pdf"},
    {true, "EP1000000A1", "N1", "EP1000000A1", "", "/EP1000000A1.pdf"},
    {true, "EP1000000", "A", "EP1000000", "", ""},
    {true, "2000-123456", "N1", "2000-123456",
     "The kind N1 (Journal of technical disclosure) has no counterpart at the EPO", ""},
    {true, "12-34", "A", "12-34", "12-34 Not a number the EPO can be asked for", ""},
};

TEST(DocumentServices, ReadNumberAndFilePath) {
    const IpdlDocumentService first;
    const OpsDocumentService ops{OpsSettings{}};
    for (const auto& [useOps, typed, kind, number, refusal, file] : kRows) {
        const DocumentService& service = useOps ? static_cast<const DocumentService&>(ops) : first;
        const ServiceNumber read = service.ReadNumber(typed, kind);
        EXPECT_EQ(read.number, number) << typed;
        EXPECT_EQ(read.refusal.Text().substr(0, std::string(refusal).size()), refusal) << typed;
        EXPECT_EQ(read.refusal.empty(), std::string(refusal).empty()) << typed;
        DownloadJob job;
        job.m_strSaveFolder = "/save";
        job.m_strKindCode = kind;
        job.m_strNumber = read.number;
        EXPECT_EQ(service.FilePath(job), *file == '\0' ? "" : "/save" + std::string(file)) << typed;
    }
}

TEST(DocumentServices, KindsOffered) {
    const IpdlDocumentService first;
    const OpsDocumentService ops{OpsSettings{}};
    for (const char* kind : {"A", "B", "C", "A1", "U", "U1", "Y"}) {
        EXPECT_TRUE(first.OffersKind(kind)) << kind;
        EXPECT_TRUE(ops.OffersKind(kind)) << kind;
    }
    for (const char* kind : {"N1", "H", "Z", "I"}) {
        EXPECT_TRUE(first.OffersKind(kind)) << kind;
        EXPECT_FALSE(ops.OffersKind(kind)) << kind;
    }
    EXPECT_FALSE(first.OffersKind("Q"));
}

} // namespace
