// Numbers as Japanese office actions, search reports and papers cite them
// (「特開平9-123456号公報」, 特許第2500001号, 実開昭58-2167), read as the
// number each cites before a service sees it, for both front ends and both
// services.
#pragma once

#include "engine/job/document_service.h"

#include <cstddef>
#include <string>
#include <string_view>

struct CitedNumber {
    bool cited = false;  // the text is a citation; when not, nothing else is set
    std::string number;  // the number cited, in the first service's notation
    CoreMessage refusal; // not empty: the citation cannot be taken, and why
};

// Reads text (one line after the job input's rules) as a citation: a kind
// word (特開, 特表, 再表, 特公, 特許, 実開, 実表, 実公, 実登, or a long form
// such as 公開特許公報, 特許第…号, 実用新案登録第…号), then the number, its
// trailing 号, 号公報 or 公報 and the brackets 「」『』（） around it dropped,
// white space around the parts allowed. A year of the Heisei (平成, 平) or
// Showa (昭和, 昭) era becomes the first service's notation, the serial of six
// digits (特開昭58-2167 is S58-002167); a Western year and a registration
// number stay as written; full-width forms are folded first. A kind word
// names the kinds whose Japanese name carries it (g_strKindWords): when none
// of them has the code of the row kindRow, the citation is refused (text +
// ": cites a document of the kind " + the first such kind's name + ", not of
// the kind chosen (" + the chosen kind's name + ")."). So is an application
// number (特願, 実願 and their long forms): text + ": an application number;
// the service takes publication or registration numbers."
[[nodiscard]] CitedNumber ReadCitation(std::string_view text, std::size_t kindRow);

// How a typed number reads for a job of the kind at kindRow: a citation as
// the number it cites (or its refusal), then, as every number, as service
// reads it. A refused citation keeps the typed text as its number, so that
// reading it again refuses it again.
[[nodiscard]] ServiceNumber ReadJobNumber(const DocumentService& service, std::string_view typed,
                                          std::size_t kindRow);
