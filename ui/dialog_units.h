// Dialog units to pixels, as Windows converts them: a horizontal unit is a
// quarter of the dialog font's average character width, a vertical unit an
// eighth of its character height.
#pragma once

#include "ui/dialog_template.h"

#include <QRect>
#include <QSize>

class QFont;

struct DialogBaseUnits {
    int cx = 0; // average character width, pixels
    int cy = 0; // character height, pixels
};

// The average width of the 52 Latin letters, rounded, and the line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

QRect MapDialogRect(const DialogRect& rect, DialogBaseUnits units);
QSize MapDialogSize(int cx, int cy, DialogBaseUnits units);
