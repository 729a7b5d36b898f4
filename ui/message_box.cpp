#include "ui/message_box.h"

#include <QCoreApplication>

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::StandardButton Run(QMessageBox& box) {
    if (Hook()) {
        return Hook()(box);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void ShowStandardMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, owner);
    Run(box);
}

void SetMessageBoxHookForTesting(MessageBoxHook hook) {
    Hook() = std::move(hook);
}
