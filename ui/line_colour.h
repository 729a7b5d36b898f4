// Colouring a line of the numbers box.
#pragma once

class QColor;
class QTextEdit;

// Gives the text of line the colour and changes nothing else of its format;
// the line end is not part of it. Lines are those the user sees, counted
// from 0: a text block holds more than one where line separators (U+2028,
// U+2029) break it. The box's own cursor and selection stay as they were. A
// line that the box no longer has is left alone.
void ColourLine(QTextEdit& edit, int line, const QColor& colour);
