// Which of a document's images OPS holds (the image inquiry), and the one a
// job wants: the whole document (FullDocument) of the number's own country
// and number, of the kind the job asks for. The answer lists instances in no
// fixed order, drawings offer PDF too, and family members' whole documents
// (a WO document for an EP one) come along; so the choice is by description,
// by the country and number in the instance's link and by its kind, never by
// position or format. The link is used as given: its kind can differ from
// the kind asked for.
#pragma once

#include "client/ops_numbers.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// More pages than any document has; a larger count is a broken answer.
inline constexpr int kMaxOpsPages = 10000;
// Deeper than any inquiry answer nests its elements (its formats lie six
// deep); an answer nested deeper is unreadable.
inline constexpr std::size_t kMaxOpsInquiryDepth = 64;

// More sections than any document lists; the rest of a longer list is
// passed over.
inline constexpr std::size_t kMaxOpsSections = 64;

// A section of a whole document as the inquiry names it.
struct OpsSection {
    std::string name;  // "ABSTRACT", "CLAIMS", ... as OPS writes it
    int startPage = 0; // 1 .. the document's pages
    bool operator==(const OpsSection&) const = default;
};

struct OpsFullDocument {
    std::string link; // "published-data/images/JP/2000123456/A/fullimage"
    std::string kind; // the kind the link names ("A", "B2", "A0")
    int pages = 0;    // 1 .. kMaxOpsPages
    // Its ops:document-section children in the answer's order: those with a
    // name of letters, digits, '_' and '-' (at most 64) and a start page
    // within the document, at most kMaxOpsSections of them.
    std::vector<OpsSection> sections;
};

// Where the text of a cover page is: the EP A1 of a Euro-PCT application is
// listed as a one-page document of kind A0, and the inquiry lists the WO
// publication that holds its text as a family member's whole document.
struct OpsTextElsewhere {
    std::string document; // country, number and kind: "WO2012070004A1"
    int pages = 0;
};

struct OpsInquiryChoice {
    enum class Outcome {
        Found,          // document holds the instance to fetch
        NoFullDocument, // no whole document of the number (and kind) is held
        Unreadable,     // not an inquiry answer, or its instance is unusable
    };
    Outcome outcome = Outcome::Unreadable;
    OpsFullDocument document;
    // Found: the chosen document is a one-page A0 and a family member's
    // whole document is listed (a WO one first, then the longest).
    std::optional<OpsTextElsewhere> textElsewhere;
};

// Reads an inquiry answer (ops:world-patent-data > ops:document-inquiry >
// ops:inquiry-result > ops:document-instance) and chooses the instance for
// number: desc FullDocument, offering application/pdf when it lists its
// formats, its link "published-data/images/CC/NUMBER/KIND/..." naming the
// number's own country and number. A number in the first service's notation
// takes only a kind of its wanted letter; a number typed with a kind prefers
// that kind, then one of its letter, then any; among equals the first kind
// in alphabetical order, so that the order of the answer never decides.
[[nodiscard]] OpsInquiryChoice ChooseFullDocument(std::string_view answer, const OpsNumber& number);
