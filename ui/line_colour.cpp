#include "ui/line_colour.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The line ends that the Download command reads inside a block's text.
bool EndsLine(QChar ch) {
    return ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator || ch == QLatin1Char('\n');
}

// The document positions of the start and end of line, if the box has it.
bool FindLine(const QTextDocument& document, int line, int& start, int& end) {
    int number = 0; // of the line that begins at from
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        qsizetype from = 0;
        for (qsizetype at = 0; at <= text.size(); ++at) {
            if (at < text.size() && !EndsLine(text.at(at))) {
                continue;
            }
            if (number == line) {
                start = block.position() + static_cast<int>(from);
                end = block.position() + static_cast<int>(at);
                return true;
            }
            ++number;
            from = at + 1;
        }
    }
    return false;
}

} // namespace

void ColourLine(QTextEdit& edit, int line, const QColor& colour) {
    // The user may have removed lines while the job ran.
    int start = 0;
    int end = 0;
    if (!FindLine(*edit.document(), line, start, end)) {
        return;
    }
    QTextCharFormat format;
    format.setForeground(colour);

    // A cursor of the document's own, so the box's selection stays the
    // user's: a selection here stays painted while the box has no focus and
    // would hide the colour of the very line it covers.
    QTextCursor cursor(edit.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}
