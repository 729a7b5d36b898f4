#include "ui/message_box.h"

#include "ui/gui_thread.h"
#include "ui/no_maximise.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

} // namespace

QMessageBox::StandardButton RunMessageBox(QMessageBox& box) {
    // The worker's boxes too: the bridge shows them here for it.
    ExpectGuiThread();
    // A number or a page's text may hold markup; the user sees it as typed.
    box.setTextFormat(Qt::PlainText);
    KeepFromMaximising(box);
    if (Hook()) {
        return Hook()(box);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowStandardMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    RunMessageBox(box);
}

void ShowStandardMessage(QWidget* owner, const QString& text, const QStringList& notes) {
    if (notes.isEmpty()) {
        ShowStandardMessage(owner, text);
        return;
    }
    // In the box's own text, which is plain text whatever a note holds.
    ShowSelectableMessage(
        owner, QStringList{text, notes.join(QStringLiteral("\n\n"))}.join(QStringLiteral("\n\n")));
}

void ShowSelectableMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RunMessageBox(box);
}

void SetMessageBoxHookForTesting(MessageBoxHook hook) {
    Hook() = std::move(hook);
}
