/*
 * Turns typed text into an OpsNumber and derives from it the path under which the document's PDF
 * is saved. ReadOpsNumber folds and upper-cases the text, tries the two patterns that carry a
 * country, then the three Japanese notations, and consults the kind table only for the latter. The
 * seedNotation flag set on that way later decides how OpsPdfFilePath and IsOpsDocumentSaved name
 * the file. The patterns and the table are constants, so no call depends on an earlier one.
 */
#include "client/ops_numbers.h"

#include "client/download.h"
#include "data/kinds.h"
#include "engine/job/ascii_folding.h"
#include "engine/job/job.h"
#include "engine/job/utf8_text.h"
#include "files/folder_tree.h"
#include "files/unique_fd.h"
#include "files/whole_pdf.h"

#include <boost/regex.hpp>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Each pattern is matched against the whole number, upper-cased.
const boost::regex kYearNumber(R"(([0-9]{4})-([0-9]{6}))");
const boost::regex kEraNumber(R"(([HS])([0-9]{2})-([0-9]{6}))");
const boost::regex kRegistrationNumber(R"([0-9]{7})");
// Country, number (an era or series letter or two may lead), kind.
const boost::regex kEpodocNumber(R"(([A-Z]{2})([A-Z]{0,2}[0-9]+)([A-Z][0-9]?)?)");
// The groups are those of kEpodocNumber in the same order, so that Typed can read a match of
// either.
const boost::regex kDocdbNumber(R"(([A-Z]{2})\.([A-Z]{0,2}[0-9]+)(?:\.([A-Z][0-9]?))?)");

struct KindRow {
    std::string_view code;
    std::string_view wanted;
};

// The array's size must equal its rows: a spare row would hold empty views, and OpsKindFor would
// then accept an empty kind code.
constexpr std::array<KindRow, 7> kKindTable{{
    {"A", "A"},
    {"A1", "A"},
    {"B", "B"},
    {"C", "B"},
    {"U", "U"},
    {"U1", "U"},
    {"Y", "Y"},
}};

// Changes ASCII letters only, whatever the locale, so the bytes of other UTF-8 characters pass
// through intact.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

OpsNumberResult Refuse(CoreMessage message) {
    return {std::nullopt, std::move(message)};
}

OpsNumber Seed(std::string number, std::string wantedKind) {
    OpsNumber ops;
    ops.country = "JP";
    ops.number = std::move(number);
    ops.seedNotation = true;
    ops.wantedKind = std::move(wantedKind);
    return ops;
}

// An optional kind that did not match gives an empty string, which is how OpsNumber says that none
// was typed.
OpsNumber Typed(const boost::smatch& match) {
    OpsNumber ops;
    ops.country = match[1].str();
    ops.number = match[2].str();
    ops.kind = match[3].str();
    return ops;
}

} // namespace

std::string OpsNumber::InquiryReference() const {
    return "epodoc/" + country + number + (kind.empty() ? "" : "." + kind);
}

std::string TrimOpsNumber(std::string_view number) {
    // These starting values describe an empty range: text of nothing but white space never moves
    // them, and the result is empty. For " 25 " they become 1 and 3.
    std::size_t begin = number.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < number.size();) {
        const Utf8Char ch = FirstUtf8Char(number.substr(at));
        // Malformed bytes count as text, so they are kept for the refusal message instead of being
        // trimmed away.
        if (!ch.wellFormed || !IsUnicodeWhiteSpace(ch.codePoint)) {
            begin = std::min(begin, at);
            end = at + ch.length;
        }
        at += ch.length;
    }
    return begin < end ? std::string(number.substr(begin, end - begin)) : std::string();
}

std::optional<std::string> OpsKindFor(std::string_view kindCode) {
    for (const auto& [code, wanted] : kKindTable) {
        if (code == kindCode) {
            return std::string(wanted);
        }
    }
    return std::nullopt;
}

CoreMessage OpsKindRefusal(std::string_view kindCode) {
    CoreMessage kind = CoreMessage::Plain(std::string(kindCode));
    // The position of the code is also the index of its name, so both lists must keep the same
    // order. An unlisted code is shown without a name.
    const auto* const row = std::find(g_strKindCodes.begin(), g_strKindCodes.end(), kindCode);
    if (row != g_strKindCodes.end()) {
        const CoreMessage name(MessageId::KindName,
                               {std::string(g_strKindNames.at(
                                   static_cast<std::size_t>(row - g_strKindCodes.begin())))});
        kind = CoreMessage(MessageId::WithName, {kind, name});
    }
    return {MessageId::KindNoCounterpart, {kind}};
}

bool OpsKindFits(std::string_view foundKind, std::string_view wantedKind) {
    // Both are tested for emptiness first because front() of an empty view is undefined.
    return !foundKind.empty() && !wantedKind.empty() && foundKind.front() == wantedKind.front();
}

OpsNumberResult ReadOpsNumber(std::string_view typed, std::string_view kindCode) {
    const std::string folded = FoldToAscii(typed);
    const std::string text = Upper(folded);
    boost::smatch match;

    // JPH0912345 splits into JP and H0912345 without a kind, EP1000000A1 into EP, 1000000 and A1.
    // kindCode is not looked at here, so a kind OPS lacks does not refuse such a number.
    if (boost::regex_match(text, match, kEpodocNumber) ||
        boost::regex_match(text, match, kDocdbNumber)) {
        return {Typed(match), {}};
    }

    std::string number;
    if (boost::regex_match(text, match, kYearNumber)) {
        number = match[1].str() + match[2].str();
    } else if (boost::regex_match(text, match, kEraNumber)) {
        // The serial without its leading zeros: H09-012345 is JPH0912345.
        std::string serial = match[3].str();
        // The last digit always stays: for 000000 the search finds nothing, and the bound of size
        // - 1 leaves "0".
        serial.erase(0, std::min(serial.find_first_not_of('0'), serial.size() - 1));
        number = match[1].str() + match[2].str() + serial;
    } else if (boost::regex_match(text, kRegistrationNumber)) {
        number = text;
    } else {
        // Shows the folded text, not the upper-cased one, so that users see their own spelling.
        return Refuse({MessageId::NotOpsNumber, {folded}});
    }
    std::optional<std::string> wanted = OpsKindFor(kindCode);
    if (!wanted) {
        return Refuse(OpsKindRefusal(kindCode));
    }
    return {Seed(std::move(number), std::move(*wanted)), {}};
}

std::string OpsPdfFilePath(const DownloadJob& job, const OpsNumber& number,
                           std::string_view foundKind) {
    if (number.seedNotation) {
        return PdfFilePath(job);
    }
    // A typed kind wins even when the document found is of another: EP1000000 found as B1 becomes
    // EP1000000B1.pdf, while EP1000000A1 keeps A1.
    const std::string_view kind = number.kind.empty() ? foundKind : number.kind;
    return job.m_strSaveFolder + "/" + number.country + number.number + std::string(kind) + ".pdf";
}

bool IsOpsDocumentSaved(const DownloadJob& job, const OpsNumber& number) {
    // In both cases the path does not depend on foundKind, so an empty one will do.
    if (number.seedNotation || !number.kind.empty()) {
        return IsWholePdfFile(OpsPdfFilePath(job, number, {}));
    }
    const UniqueFd folder(
        ::open(job.m_strSaveFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!folder) {
        return false;
    }
    // The kinds of OPS's links: a letter, then up to three letters or digits.
    const boost::regex name(number.country + number.number + R"([A-Z][A-Z0-9]{0,3}\.pdf)");
    for (const FolderEntry& entry : ReadFolderEntries(folder.Get())) {
        // The name is tested before the file is examined. A letter must follow the number, so
        // EP10000001A1.pdf does not pass for EP1000000.
        if (boost::regex_match(entry.name, name) &&
            IsWholePdfFile(job.m_strSaveFolder + "/" + entry.name)) {
            return true;
        }
    }
    return false;
}
