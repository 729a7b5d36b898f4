// Line breaks in the numbers box.
#pragma once

class QTextEdit;

// Makes the line-separator key (Shift+Enter) of edit break the line as Enter
// does, with a new paragraph: a line separator inside a paragraph is shown as
// a line break, but pasted or typed lines should all be lines of their own.
void BreakLinesAsParagraphs(QTextEdit& edit);
