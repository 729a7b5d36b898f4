/*
 * Asks a yes-or-no question through a QMessageBox, putting in the caller's button texts before the
 * box is run.
 */
#include "ui/confirm_box.h"

#include "ui/message_box.h"
#include "ui/x11_desktop.h"

#include <QMessageBox>
#include <QPushButton>

bool ConfirmBox(QWidget* owner, const QString& text, const QString& okText,
                const QString& cancelText) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    if (!okText.isEmpty()) {
        box.button(QMessageBox::Ok)->setText(okText);
    }
    if (!cancelText.isEmpty()) {
        box.button(QMessageBox::Cancel)->setText(cancelText);
    }
    ShowTitleEmptyOnX11(box);
    // Cancel and every other result but Ok come back as false.
    return RunMessageBox(box) == QMessageBox::Ok;
}
