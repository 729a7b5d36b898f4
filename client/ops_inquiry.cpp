/*
 * Chooses, from an OPS inquiry answer, the whole document to fetch for a number. ListedInstances
 * gathers the answer's instances in one walk; ChooseFullDocument then sorts those that offer PDF
 * by their links into candidates for the number and members of its family. The best-ranked
 * candidate wins, and a family member is named beside it only when the winner is a one-page cover
 * page. Links, kinds and page counts are checked before they are stored, because they come from
 * the server.
 */
#include "client/ops_inquiry.h"

#include "client/ops_xml.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t kMaxLinkLength = 512;
constexpr std::size_t kMaxSectionNameLength = 64;

struct Candidate {
    OpsFullDocument document;
    int rank = 0; // lower is better
};

// A cover page's kind, as OPS lists the EP A1 of a Euro-PCT application.
constexpr char kCoverPageKind[] = "A0";

struct FamilyDocument {
    std::string country;
    std::string number;
    std::string kind;
    std::string link;
    int pages = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Empty parts are kept: "a//b" gives "a", "" and "b", and a leading or trailing slash gives an
// empty end. IsPlainLink relies on this to refuse such links. The views point into the caller's
// text, which must outlive them.
std::vector<std::string_view> Segments(std::string_view link) {
    std::vector<std::string_view> segments;
    while (true) {
        const std::size_t slash = link.find('/');
        segments.push_back(link.substr(0, slash));
        if (slash == std::string_view::npos) {
            return segments;
        }
        link.remove_prefix(slash + 1);
    }
}

// A relative path of plain characters: it is put after the service's base as
// it stands, so it must not climb out of it or carry a query.
bool IsPlainLink(std::string_view link) {
    if (link.empty() || link.size() > kMaxLinkLength ||
        !std::all_of(link.begin(), link.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '/' || c == '-' || c == '_' || c == '.';
        })) {
        return false;
    }
    const std::vector<std::string_view> segments = Segments(link);
    return std::none_of(segments.begin(), segments.end(), [](std::string_view segment) {
        return segment.empty() || segment == "." || segment == "..";
    });
}

// Stricter than the caseless comparison with the wanted number: lower-case letters are refused. It
// checks both the country and the number of a family member.
bool IsNumberText(std::string_view text) {
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool IsKindText(std::string_view kind) {
    return !kind.empty() && kind.size() <= 4 && std::all_of(kind.begin(), kind.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::optional<int> PageCount(std::string_view text) {
    int pages = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, pages);
    // The whole text must be a number in range: "12a" stops before its end and is refused, as are
    // an empty text and a value too large for an int. Section start pages are read by the same
    // rule, so they count from 1.
    if (text.empty() || error != std::errc() || stop != end || pages < 1 || pages > kMaxOpsPages) {
        return std::nullopt;
    }
    return pages;
}

// How well a kind suits the number: 0 best; nothing when it does not.
std::optional<int> KindRank(std::string_view kind, const OpsNumber& number) {
    // In seed notation the wanted kind is a filter, and a kind that does not fit drops the
    // document. Otherwise the kind is only a preference: an exact match ranks 0, a fitting kind 1
    // and any other 2, so a document is still found when the kind asked for is not listed.
    if (number.seedNotation) {
        return OpsKindFits(kind, number.wantedKind) ? std::optional<int>(0) : std::nullopt;
    }
    if (number.kind.empty() || kind == number.kind) {
        return 0;
    }
    return OpsKindFits(kind, number.kind) ? 1 : 2;
}

bool IsSectionName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxSectionNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

// An instance the answer lists, whether it offers PDF (also when it does
// not list its formats), and the sections it names.
struct Listed {
    // A handle into the parsed document, as are the sections: both are valid only while that
    // document lives.
    pugi::xml_node instance;
    bool offersPdf = true;
    std::vector<pugi::xml_node> sections;
};

// The sections of a document of pages pages that can be shown.
std::vector<OpsSection> SectionsOf(const std::vector<pugi::xml_node>& listed, int pages) {
    std::vector<OpsSection> sections;
    for (const pugi::xml_node& section : listed) {
        const std::string_view name = section.attribute("name").value();
        const std::optional<int> start = PageCount(section.attribute("start-page").value());
        // A section that starts past the last page is left out, without harm to the rest: in a
        // document of 10 pages, a start page of 12 is dropped.
        if (IsSectionName(name) && start && *start <= pages) {
            sections.push_back({std::string(name), *start});
        }
    }
    return sections;
}

// The instances the answer lists at any depth, none within another, read in
// one walk; nothing when the answer is nested deeper than any inquiry.
std::optional<std::vector<Listed>> ListedInstances(const pugi::xml_document& document) {
    std::vector<Listed> listed;
    std::size_t inside = 0; // the depth of the instance being read; 0: none
    pugi::xml_node options; // its format options: the first child of that name
    // The callback returns true to have an element's children visited and false to pass over them.
    const bool walked = WalkElements(document, kMaxOpsInquiryDepth, [&](const XmlElement& element) {
        // An element no deeper than the open instance lies outside it. With an instance at depth
        // 4, a sibling at depth 4 closes it and can itself open the next one.
        if (element.depth <= inside) {
            inside = 0;
        }
        if (inside == 0) {
            if (element.ns == kOpsNamespace && LocalName(element.node) == "document-instance") {
                options = ChildNamed(element.node, "document-format-options");
                // With no format options the instance counts as offering PDF; with them it starts
                // as not offering it, until an application/pdf entry is met below.
                listed.push_back({element.node, !options, {}});
                inside = element.depth;
            }
            return true;
        }
        // Only the options element is opened inside an instance, so its formats are reached while
        // other subtrees are skipped.
        if (element.node == options) {
            return true;
        }
        // Only direct children count as sections. Those beyond kMaxOpsSections are ignored, but
        // the instance stays listed.
        if (element.depth == inside + 1 && element.ns == kOpsNamespace &&
            LocalName(element.node) == "document-section") {
            if (listed.back().sections.size() < kMaxOpsSections) {
                listed.back().sections.push_back(element.node);
            }
            return false;
        }
        if (element.node.parent() == options && element.ns == kOpsNamespace &&
            LocalName(element.node) == "document-format" &&
            std::string_view(element.node.text().get()) == "application/pdf") {
            listed.back().offersPdf = true;
        }
        return false;
    });
    if (!walked) {
        return std::nullopt;
    }
    return listed;
}

} // namespace

OpsInquiryChoice ChooseFullDocument(std::string_view answer, const OpsNumber& number) {
    using Outcome = OpsInquiryChoice::Outcome;
    pugi::xml_document document;
    if (!ParseXml(answer, document) ||
        !IsElement(document.document_element(), kOpsNamespace, "world-patent-data")) {
        return {Outcome::Unreadable, {}, std::nullopt};
    }
    const std::optional<std::vector<Listed>> instances = ListedInstances(document);
    if (!instances) {
        return {Outcome::Unreadable, {}, std::nullopt};
    }

    std::vector<Candidate> candidates;
    std::vector<FamilyDocument> family;
    bool unusable = false; // a whole document of the number that cannot be fetched
    for (const auto& [instance, offersPdf, sections] : *instances) {
        if (std::string_view(instance.attribute("desc").value()) != "FullDocument" || !offersPdf) {
            continue;
        }
        const std::string_view link = instance.attribute("link").value();
        // The link tells whose document this is: in "published-data/images/EP/1234567/A1/x",
        // segments 2, 3 and 4 are the country, number and kind. The size check must come first, as
        // segments[4] is read below.
        const std::vector<std::string_view> segments = Segments(link);
        if (segments.size() < 5 || segments[0] != "published-data" || segments[1] != "images") {
            continue;
        }
        if (!EqualsNoCase(segments[2], number.country) ||
            !EqualsNoCase(segments[3], number.number)) {
            // A family member's, never fetched; named only when its text
            // stands in for a cover page. Shown to the user, so plain only.
            const std::optional<int> pages =
                PageCount(instance.attribute("number-of-pages").value());
            if (pages && IsPlainLink(link) && IsNumberText(segments[2]) &&
                IsNumberText(segments[3]) && IsKindText(segments[4])) {
                family.push_back({std::string(segments[2]), std::string(segments[3]),
                                  std::string(segments[4]), std::string(link), *pages});
            }
            continue;
        }
        // Ranked before the link and pages are checked, so that a damaged entry of an unsuitable
        // kind does not mark the answer as unusable.
        const std::optional<int> rank = KindRank(segments[4], number);
        if (!rank) {
            continue;
        }
        const std::optional<int> pages = PageCount(instance.attribute("number-of-pages").value());
        if (!IsPlainLink(link) || !IsKindText(segments[4]) || !pages) {
            unusable = true;
            continue;
        }
        candidates.push_back(
            {{std::string(link), std::string(segments[4]), *pages, SectionsOf(sections, *pages)},
             *rank});
    }
    if (candidates.empty()) {
        // A damaged entry matters only when no candidate is left: the answer is then unreadable,
        // rather than proof that no whole document exists.
        return {unusable ? Outcome::Unreadable : Outcome::NoFullDocument, {}, std::nullopt};
    }
    const auto best = std::min_element(
        candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            // Ties in rank are settled by kind, then link, so the choice does not depend on the
            // order of the answer. With no kind asked for, A1 and B1 both rank 0 and A1 is taken.
            return std::tie(a.rank, a.document.kind, a.document.link) <
                   std::tie(b.rank, b.document.kind, b.document.link);
        });
    OpsInquiryChoice choice{Outcome::Found, best->document, std::nullopt};
    if (best->document.kind == kCoverPageKind && best->document.pages == 1 && !family.empty()) {
        const auto text = std::min_element(
            family.begin(), family.end(), [](const FamilyDocument& a, const FamilyDocument& b) {
                // False sorts before true, so WO documents come first; the negated count then puts
                // the longest ahead. A WO text of 30 pages beats a US one of 80, but loses to a WO
                // one of 45.
                return std::make_tuple(a.country != "WO", -a.pages, a.link) <
                       std::make_tuple(b.country != "WO", -b.pages, b.link);
            });
        choice.textElsewhere =
            OpsTextElsewhere{text->country + text->number + text->kind, text->pages};
    }
    return choice;
}
