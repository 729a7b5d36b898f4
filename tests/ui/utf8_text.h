// S("..."): the QString of a UTF-8 literal, for the window tests; the build
// lets no char string turn into a QString unsaid (QT_NO_CAST_FROM_ASCII).
#pragma once

#include <QString>

inline QString S(const char* text) {
    return QString::fromUtf8(text);
}
