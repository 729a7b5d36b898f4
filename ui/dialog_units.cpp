/*
 * Converts template measures to pixels by scaling them with the base units measured from a font.
 */
#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace {

// value * numerator / denominator, rounded to the nearest pixel as MulDiv does.
int MulDiv(int value, int numerator, int denominator) {
    // The wider type keeps the product from overflowing. Halves round away from zero: 50 units at
    // width 7 give 350 / 4 = 87.5, so 88.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per letter pair, rounding up: 400 pixels give 15 per pair, then 16 / 2 = 8.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DialogRect& rect, DialogBaseUnits units) {
    return {MulDiv(rect.x, units.cx, 4), MulDiv(rect.y, units.cy, 8), MulDiv(rect.cx, units.cx, 4),
            MulDiv(rect.cy, units.cy, 8)};
}

QSize MapDialogSize(int cx, int cy, DialogBaseUnits units) {
    return {MulDiv(cx, units.cx, 4), MulDiv(cy, units.cy, 8)};
}
