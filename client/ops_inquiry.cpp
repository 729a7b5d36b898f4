/*
 * Picks from an inquiry answer the one whole document that suits a number. ChooseFullDocument
 * parses the XML, gathers the instances with Collect, drops those that are not a PDF of this
 * country and number, ranks the rest by kind with KindRank, and checks that link, kind and page
 * count are usable before an instance becomes a candidate. The lowest rank wins, with ties settled
 * by text, so the result depends only on the answer's content. Instances that match but cannot be
 * used are remembered, to tell a broken answer from an absent document.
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

struct Candidate {
    OpsFullDocument document;
    int rank = 0; // lower is better
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty link gives one empty segment.
// The views point into the link's own characters, which must outlive them.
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
    // The character test lets dots and slashes through, so "a/../b", "a//b" and a leading or
    // trailing slash are caught here.
    const std::vector<std::string_view> segments = Segments(link);
    return std::none_of(segments.begin(), segments.end(), [](std::string_view segment) {
        return segment.empty() || segment == "." || segment == "..";
    });
}

// The kind becomes part of a file name when the number was typed without one, so only one to four
// capitals or digits pass.
bool IsKindText(std::string_view kind) {
    return !kind.empty() && kind.size() <= 4 && std::all_of(kind.begin(), kind.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::optional<int> PageCount(std::string_view text) {
    int pages = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, pages);
    // The whole text must be the number: "12x" stops before the end, " 12" does not parse, and a
    // value too large for int sets error. Zero and negative counts fail the range test.
    if (text.empty() || error != std::errc() || stop != end || pages < 1 || pages > kMaxOpsPages) {
        return std::nullopt;
    }
    return pages;
}

bool OffersPdf(const pugi::xml_node& instance) {
    const pugi::xml_node options = ChildNamed(instance, "document-format-options");
    if (!options) {
        return true; // the formats are not listed
    }
    for (const pugi::xml_node format : options.children()) {
        if (IsElement(format, kOpsNamespace, "document-format") &&
            std::string_view(format.text().get()) == "application/pdf") {
            return true;
        }
    }
    // A list that is present but names no PDF, even an empty one, rules the instance out.
    return false;
}

// How well a kind suits the number: 0 best; nothing when it does not.
std::optional<int> KindRank(std::string_view kind, const OpsNumber& number) {
    if (number.seedNotation) {
        return OpsKindFits(kind, number.wantedKind) ? std::optional<int>(0) : std::nullopt;
    }
    if (number.kind.empty() || kind == number.kind) {
        return 0;
    }
    // For a number typed with A1, a found A1 ranks 0, A2 ranks 1 and B1 ranks 2. Without a typed
    // kind everything ranks 0 and the tie-break decides.
    return OpsKindFits(kind, number.kind) ? 1 : 2;
}

// Walks the tree depth first, so the nesting above an instance does not matter. It does not look
// inside an instance for further ones.
void Collect(const pugi::xml_node& node, std::vector<pugi::xml_node>& instances) {
    for (const pugi::xml_node child : node.children()) {
        if (IsElement(child, kOpsNamespace, "document-instance")) {
            instances.push_back(child);
        } else if (child.type() == pugi::node_element) {
            Collect(child, instances);
        }
    }
}

} // namespace

OpsInquiryChoice ChooseFullDocument(std::string_view answer, const OpsNumber& number) {
    using Outcome = OpsInquiryChoice::Outcome;
    pugi::xml_document document;
    if (!ParseXml(answer, document) ||
        !IsElement(document.document_element(), kOpsNamespace, "world-patent-data")) {
        return {Outcome::Unreadable, {}};
    }
    std::vector<pugi::xml_node> instances;
    Collect(document.document_element(), instances);

    std::vector<Candidate> candidates;
    bool unusable = false; // a whole document of the number that cannot be fetched
    for (const pugi::xml_node& instance : instances) {
        if (std::string_view(instance.attribute("desc").value()) != "FullDocument" ||
            !OffersPdf(instance)) {
            continue;
        }
        const std::string_view link = instance.attribute("link").value();
        const std::vector<std::string_view> segments = Segments(link);
        // The size test comes first because segments[2] to segments[4] are read without further
        // checks.
        if (segments.size() < 5 || segments[0] != "published-data" || segments[1] != "images" ||
            !EqualsNoCase(segments[2], number.country) ||
            !EqualsNoCase(segments[3], number.number)) {
            continue; // another document's, a family member's
        }
        // The rank is taken before the usability checks, so a broken instance of an unwanted kind
        // does not make the answer Unreadable.
        const std::optional<int> rank = KindRank(segments[4], number);
        if (!rank) {
            continue;
        }
        const std::optional<int> pages = PageCount(instance.attribute("number-of-pages").value());
        if (!IsPlainLink(link) || !IsKindText(segments[4]) || !pages) {
            unusable = true;
            continue;
        }
        // Link and kind are copied because the views point into the parsed document, which ends
        // with this function.
        candidates.push_back({{std::string(link), std::string(segments[4]), *pages}, *rank});
    }
    // One usable candidate outweighs any number of unusable ones; the flag matters only when none
    // is left.
    if (candidates.empty()) {
        return {unusable ? Outcome::Unreadable : Outcome::NoFullDocument, {}};
    }
    const auto best = std::min_element(
        candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            // With A1 and B1 both at rank 0, A1 wins; the link separates instances of the same
            // kind.
            return std::tie(a.rank, a.document.kind, a.document.link) <
                   std::tie(b.rank, b.document.kind, b.document.link);
        });
    return {Outcome::Found, best->document};
}
