#include "engine/job/cited_number.h"

#include "data/kinds.h"
#include "engine/job/ascii_folding.h"
#include "engine/job/utf8_text.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A word a citation opens with and the short word of the kinds it names. A
// long form may name several (特許公報 is the name of 特公 and of 特許).
struct CitationWord {
    std::string_view text;
    std::string_view kindWord;
};

constexpr std::array<CitationWord, 22> kCitationWords{{
    {"特開", "特開"},
    {"公開特許公報", "特開"},
    {"特表", "特表"},
    {"公表特許公報", "特表"},
    {"再表", "再表"},
    {"再公表", "再表"},
    {"再公表特許", "再表"},
    {"特公", "特公"},
    {"特許公報", "特公"},
    {"特許公報", "特許"},
    {"特許", "特許"},
    {"実開", "実開"},
    {"公開実用新案公報", "実開"},
    {"実表", "実表"},
    {"公表実用新案公報", "実表"},
    {"実公", "実公"},
    {"実用新案公報", "実公"},
    {"実登", "実登"},
    {"登録実用新案公報", "実登"},
    {"実用新案登録公報", "実登"},
    {"登録実用新案", "実登"},
    {"実用新案登録", "実登"},
}};

// The words of application numbers, which no service takes.
constexpr std::array<std::string_view, 4> kApplicationWords{"特願", "実願", "特許出願",
                                                            "実用新案登録出願"};

// Alternatives of words, the longest first, so that 特許公報 is not read as
// 特許 followed by a number that fails.
std::string WordAlternatives(std::vector<std::string_view> words) {
    std::sort(words.begin(), words.end(),
              [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string alternatives;
    for (const std::string_view word : words) {
        alternatives.append(alternatives.empty() ? "" : "|").append(word);
    }
    return "(" + alternatives + ")";
}

// word, then the number: an era year and serial (groups 2 to 4), a Western
// year and serial (5, 6) or a registration number (7), with what may stand
// around them. Matched against the folded text, so brackets and blanks are
// ASCII but for the Japanese ones.
boost::regex CitationExpression(const std::string& words) {
    const std::string blank = "(?:[ \\t]|　)*";
    return boost::regex("(?:「|『|\\()?" + blank + words + blank + "(?:第)?" + blank +
                        "(?:(平成|平|昭和|昭|[HhSs])([0-9]{1,2}|元)(?:年)?-([0-9]+)"
                        "|([0-9]{4})-([0-9]+)"
                        "|([0-9]+))" +
                        blank + "(?:号公報|号|公報)?" + blank + "(?:」|』|\\))?");
}

const boost::regex& CitationPattern() {
    static const boost::regex pattern = [] {
        std::vector<std::string_view> words;
        words.reserve(kCitationWords.size());
        for (const CitationWord& word : kCitationWords) {
            words.push_back(word.text);
        }
        return CitationExpression(WordAlternatives(std::move(words)));
    }();
    return pattern;
}

const boost::regex& ApplicationPattern() {
    static const boost::regex pattern = CitationExpression(WordAlternatives(
        std::vector<std::string_view>(kApplicationWords.begin(), kApplicationWords.end())));
    return pattern;
}

// text without the white space at either end.
std::string_view Trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char ch = FirstUtf8Char(text.substr(at));
        const bool blank = ch.wellFormed && IsUnicodeWhiteSpace(ch.codePoint);
        if (blank && end == 0) {
            begin = at + ch.length;
        }
        at += ch.length;
        if (!blank) {
            end = at;
        }
    }
    return end == 0 ? std::string_view() : text.substr(begin, end - begin);
}

std::string WithLeadingZeros(std::string digits, std::size_t width) {
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

// The number a citation's match gives, in the first service's notation.
std::string NumberOf(const boost::smatch& match) {
    if (match[2].matched) {
        const std::string era = match[2].str();
        const bool heisei = era.rfind("平", 0) == 0 || era == "H" || era == "h";
        const std::string year = match[3].str() == "元" ? "1" : match[3].str();
        return std::string(heisei ? "H" : "S") + WithLeadingZeros(year, 2) + "-" +
               WithLeadingZeros(match[4].str(), 6);
    }
    if (match[5].matched) {
        return match[5].str() + "-" + match[6].str();
    }
    return match[7].str();
}

// Whether a kind that the citation's word names has the code of kindRow; the
// first such kind's row, for the refusal, when none has.
std::pair<bool, std::size_t> KindFits(std::string_view word, std::size_t kindRow) {
    std::optional<std::size_t> cited;
    for (const CitationWord& each : kCitationWords) {
        if (each.text != word) {
            continue;
        }
        for (std::size_t row = 0; row < KIND_COUNT; ++row) {
            if (g_strKindWords.at(row) != each.kindWord) {
                continue;
            }
            if (g_strKindCodes.at(row) == g_strKindCodes.at(kindRow)) {
                return {true, row};
            }
            cited = cited.value_or(row);
        }
    }
    return {false, cited.value_or(0)};
}

} // namespace

CitedNumber ReadCitation(std::string_view text, std::size_t kindRow) {
    const std::string folded = FoldToAscii(text);
    const std::string line(Trimmed(folded));
    boost::smatch match;
    if (boost::regex_match(line, match, ApplicationPattern())) {
        return {true, {}, {MessageId::CitedApplicationNumber, {line}}};
    }
    if (!boost::regex_match(line, match, CitationPattern())) {
        return {};
    }
    const auto [fits, citedRow] = KindFits(match[1].str(), kindRow);
    if (!fits) {
        return {
            true,
            {},
            {MessageId::CitedOtherKind,
             {line, CoreMessage(MessageId::KindName, {std::string(g_strKindNames.at(citedRow))}),
              CoreMessage(MessageId::KindName, {std::string(g_strKindNames.at(kindRow))})}}};
    }
    return {true, NumberOf(match), {}};
}

ServiceNumber ReadJobNumber(const DocumentService& service, std::string_view typed,
                            std::size_t kindRow) {
    CitedNumber cited = ReadCitation(typed, kindRow);
    if (!cited.cited) {
        return service.ReadNumber(typed, g_strKindCodes.at(kindRow));
    }
    if (!cited.refusal.empty()) {
        return {std::string(typed), std::move(cited.refusal)};
    }
    return service.ReadNumber(cited.number, g_strKindCodes.at(kindRow));
}
