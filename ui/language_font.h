// Whether the desktop has a font for the window's language: without one its
// texts show as empty boxes, which the user should hear of once.
#pragma once

#include <QString>

// The notice for standard error when no installed font writes language (as
// WindowTranslations names it, "ja"); empty when one does, or when the
// language needs no font beyond the Latin ones every desktop has. Needs the
// application object.
QString MissingFontNotice(const QString& language);
