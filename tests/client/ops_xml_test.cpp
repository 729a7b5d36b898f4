// Answers of shapes no real inquiry has, read as OPS's are: nested far deeper
// than any answer, or namespaces declared and declared again on the way
// down. The walk over an answer neither recurses nor climbs back to the root
// for each element.
#include "client/ops_inquiry.h"
#include "client/ops_numbers.h"
#include "client/ops_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Outcome = OpsInquiryChoice::Outcome;

std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// An inquiry whose one whole document lies wrappers elements below the root:
// its formats wrappers + 4 deep. Cut short: without the closing tags.
std::string WrappedInquiry(std::size_t wrappers, bool cutShort = false) {
    const std::string instance =
        "<ops:document-instance desc=\"FullDocument\" number-of-pages=\"3\" "
        "link=\"published-data/images/JP/2000123456/A/fullimage\"><ops:document-format-options>"
        "<ops:document-format>application/pdf</ops:document-format>"
        "</ops:document-format-options></ops:document-instance>";
    return "<ops:world-patent-data xmlns:ops=\"http://ops.epo.org\">" + Repeated("<w>", wrappers) +
           instance + (cutShort ? "" : Repeated("</w>", wrappers) + "</ops:world-patent-data>");
}

TEST(OpsInquiry, NestedDeeperThanAnyAnswerIsUnreadable) {
    const OpsNumber number = *ReadOpsNumber("2000-123456", "A").number;
    struct Case {
        const char* what;
        std::string answer;
        Outcome outcome;
    };
    const std::vector<Case> kCases{
        {"a million levels", WrappedInquiry(1000000), Outcome::Unreadable},
        {"a million levels, cut short", WrappedInquiry(1000000, true), Outcome::Unreadable},
        {"its formats at the bound", WrappedInquiry(kMaxOpsInquiryDepth - 4), Outcome::Found},
        {"one level more", WrappedInquiry(kMaxOpsInquiryDepth - 3), Outcome::Unreadable},
    };
    for (const auto& [what, answer, outcome] : kCases) {
        const OpsInquiryChoice choice = ChooseFullDocument(answer, number);
        EXPECT_EQ(choice.outcome, outcome) << what;
        if (outcome == Outcome::Found) {
            EXPECT_EQ(choice.document.link, "published-data/images/JP/2000123456/A/fullimage");
        }
    }
}

// Each element's namespace is the binding of its prefix nearest above it,
// its own included; a binding ends with the element that made it, also when
// the walk does not go into that element's children.
TEST(XmlWalk, APrefixMeansWhatItIsBoundToWhereItStands) {
    const std::string xml = "<a:root xmlns:a=\"urn:1\" xmlns=\"urn:d\">"
                            "<a:x xmlns:a=\"urn:2\"><a:y/><z xmlns=\"\"/></a:x>"
                            "<a:w/><v/><b:u/>"
                            "<s xmlns:b=\"urn:3\"/><b:t/>"
                            "</a:root>";
    pugi::xml_document document;
    ASSERT_TRUE(ParseXml(xml, document));
    struct Case {
        const char* skipped; // the element whose children are not walked
        std::vector<std::string> visited;
    };
    const std::vector<Case> kCases{
        {"",
         {"a:root urn:1 1", "a:x urn:2 2", "a:y urn:2 3", "z  3", "a:w urn:1 2", "v urn:d 2",
          "b:u  2", "s urn:d 2", "b:t  2"}},
        {"a:x",
         {"a:root urn:1 1", "a:x urn:2 2", "a:w urn:1 2", "v urn:d 2", "b:u  2", "s urn:d 2",
          "b:t  2"}},
    };
    for (const auto& [skipped, expected] : kCases) {
        std::vector<std::string> visited;
        const bool walked = WalkElements(document, 3, [&](const XmlElement& element) {
            visited.push_back(std::string(element.node.name()) + " " + std::string(element.ns) +
                              " " + std::to_string(element.depth));
            return std::string_view(element.node.name()) != skipped;
        });
        EXPECT_TRUE(walked) << skipped;
        EXPECT_EQ(visited, expected) << skipped;
    }
    // One level short: the walk ends at the first element deeper.
    std::vector<std::string> visited;
    EXPECT_FALSE(WalkElements(document, 2, [&](const XmlElement& element) {
        visited.emplace_back(element.node.name());
        return true;
    }));
    EXPECT_EQ(visited, (std::vector<std::string>{"a:root", "a:x"}));
}

} // namespace
