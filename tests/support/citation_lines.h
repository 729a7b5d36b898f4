// Lines copied from Japanese citations, and what each becomes for a job of
// the kind at its row: the number of the job everywhere, or the refusal. The
// core's reading, and each front end end to end, run through this one table.
#pragma once

#include <cstddef>

struct CitationLine {
    const char* line;
    std::size_t kindRow;
    const char* number;  // the job's number with the first service; "" when refused
    const char* refusal; // the refusal in English; "" when taken
};

inline constexpr CitationLine kCitationLines[] = {
    // Each kind word, Western and era years, the trailing words.
    {"特開2000-123456号公報", 0, "2000-123456", ""},
    {"特開平9-123456", 0, "H09-123456", ""},
    {"特開昭58-2167", 0, "S58-002167", ""},
    {"特公平7-12345号", 1, "H07-012345", ""},
    {"特許第2500001号", 2, "2500001", ""},
    {"特表2002-500001号公報", 3, "2002-500001", ""},
    {"再表2004-012345", 6, "2004-012345", ""},
    {"実開昭58-2167", 8, "S58-002167", ""},
    {"実登3000001号公報", 10, "3000001", ""},
    {"実公昭60-12345公報", 11, "S60-012345", ""},
    {"実表2005-000123", 13, "2005-000123", ""},
    // 実登 names two kinds, of two codes: either fits.
    {"実登第3000001号", 12, "3000001", ""},
    // A kind of another row but the same code fits too.
    {"特表2002-500001", 0, "2002-500001", ""},
    // Long forms of the words and of the eras, the first year of an era.
    {"公開特許公報2000-123456", 0, "2000-123456", ""},
    {"特許公報 第2500001号", 1, "2500001", ""},
    {"実用新案登録第3000001号", 12, "3000001", ""},
    {"登録実用新案第3000001号", 10, "3000001", ""},
    {"特開平成9-123456", 0, "H09-123456", ""},
    {"特開昭和58-2167号公報", 0, "S58-002167", ""},
    {"特開平元-123456", 0, "H01-123456", ""},
    // Brackets, full-width forms, an ideographic space.
    {"「特開2000-123456号公報」", 0, "2000-123456", ""},
    {"『実開平5-1234号』", 8, "H05-001234", ""},
    {"（特開平１１－１２３４５６号公報）", 0, "H11-123456", ""},
    {"特開２０００－１２３４５６", 0, "2000-123456", ""},
    {"特開　2000-123456", 0, "2000-123456", ""},
    // Not a citation: read as ever.
    {"2000-123456", 0, "2000-123456", ""},
    {"H09-123456", 2, "H09-123456", ""},
    // Application numbers and kinds that do not fit.
    {"特願2000-123456", 0, "",
     "特願2000-123456: an application number; the service takes publication or registration "
     "numbers."},
    {"「実願昭58-2167号」", 8, "",
     "「実願昭58-2167号」: an application number; the service takes publication or "
     "registration numbers."},
    {"特開2000-123456号公報", 2, "",
     "特開2000-123456号公報: cites a document of the kind Published patent application, not of "
     "the kind chosen (Patent)."},
    {"実登3000001", 0, "",
     "実登3000001: cites a document of the kind Registered utility model, not of the kind chosen "
     "(Published patent application)."},
};
