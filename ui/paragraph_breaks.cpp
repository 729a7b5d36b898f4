#include "ui/paragraph_breaks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>

namespace {

class ParagraphBreakFilter : public QObject {
public:
    explicit ParagraphBreakFilter(QTextEdit& edit) : QObject(&edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_edit || event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!key->matches(QKeySequence::InsertLineSeparator)) {
            return false;
        }
        // The same key without Shift is the paragraph break, with everything
        // the box does for Enter (undo, scrolling to the cursor).
        QKeyEvent enter(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ShiftModifier,
                        key->text(), key->isAutoRepeat(), static_cast<ushort>(key->count()));
        QCoreApplication::sendEvent(&m_edit, &enter);
        return true;
    }

private:
    QTextEdit& m_edit;
};

} // namespace

void BreakLinesAsParagraphs(QTextEdit& edit) {
    edit.installEventFilter(new ParagraphBreakFilter(edit));
}
