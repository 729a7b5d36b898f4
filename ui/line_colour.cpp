#include "ui/line_colour.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void ColourLine(QTextEdit& edit, int line, const QColor& colour) {
    // The user may have removed lines while the job ran.
    const QTextBlock block = edit.document()->findBlockByNumber(line);
    if (!block.isValid()) {
        return;
    }
    QTextCharFormat format;
    format.setForeground(colour);

    // A cursor of the document's own, so the box's selection stays the
    // user's: a selection here stays painted while the box has no focus and
    // would hide the colour of the very line it covers.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}
