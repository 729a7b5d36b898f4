// The numbers of a job as the EPO's Open Patent Services (OPS) knows them.
// Users type Japanese numbers in the first service's notations (2000-123456,
// H09-123456, 2500001) and pick the kind from the kind list; OPS wants epodoc
// numbers (JP2000123456) and tells kinds apart by their codes in the image
// links. A number typed with its own country (EP1000000A1, EP.1000000.A1) is
// taken for any office, its kind as typed. Everything here is decided before
// any request, from the input and the save folder.
#pragma once

#include "engine/job/core_message.h"

#include <optional>
#include <string>
#include <string_view>

struct DownloadJob;

struct OpsNumber {
    std::string country; // "JP", "EP"
    std::string number;  // "2000123456", "H0912345", "1000000"
    std::string kind;    // typed with the number ("A1"); empty when none was

    // From the first service's notation: the kind list chose wantedKind.
    bool seedNotation = false;
    std::string wantedKind; // seed notation: "A", "B", "U" or "Y"

    // "epodoc/JP2000123456", or with a kind "epodoc/EP1000000.A1", however
    // the number was typed: the forms OPS is known to answer (epodoc, the
    // kind optional and after a dot). The docdb form would need a kind, and
    // OPS's answers show no epodoc number with its kind glued on.
    std::string InquiryReference() const;
};

struct OpsNumberResult {
    std::optional<OpsNumber> number; // nothing when refused
    CoreMessage refusal;             // the message for the user
};

// A number for OPS without the white space around it (Unicode white space,
// as the job input's rules remove at a line's end), so that an indented line
// of a numbers file, or an argument with blanks around it, is the number
// itself everywhere: in the requests, the result lines, dl.log and the file
// names. The first service keeps its own rule (leading white space stays).
std::string TrimOpsNumber(std::string_view number);

// The kind letter that documents of a kind code must have at OPS: A and A1
// want an A document, B and C a B document (B1, B2), U and U1 a U document,
// Y a Y document. Nothing for the kinds OPS has no counterpart for (N1, H,
// Z, I).
[[nodiscard]] std::optional<std::string> OpsKindFor(std::string_view kindCode);

// Why a job of that kind cannot go to OPS.
CoreMessage OpsKindRefusal(std::string_view kindCode);

// Whether a kind found in an image link ("A", "A0", "B2") is of the wanted
// letter.
bool OpsKindFits(std::string_view foundKind, std::string_view wantedKind);

// The OPS number of a job's number (already folded to ASCII when it joined
// the job; folded again here, which changes nothing then). kindCode is the
// job's kind code; it applies only to the first service's notations.
[[nodiscard]] OpsNumberResult ReadOpsNumber(std::string_view typed, std::string_view kindCode);

// Where the document of the job's current number is saved: a number in the
// first service's notation under today's name (PdfFilePath), a number typed
// with its country as country + number + kind + ".pdf" in the save folder,
// the typed kind or, without one, foundKind (the kind of the document found).
std::string OpsPdfFilePath(const DownloadJob& job, const OpsNumber& number,
                           std::string_view foundKind);

// Whether the document of the job's current number already lies whole in the
// save folder under the name OpsPdfFilePath gives it. A number typed with its
// country but without a kind takes its kind from the document found, so any
// kind of it counts.
bool IsOpsDocumentSaved(const DownloadJob& job, const OpsNumber& number);
