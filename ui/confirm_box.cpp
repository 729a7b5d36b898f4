/*
 * Asks a yes-or-no question in a modal message box; any result but OK, Cancel included, counts as
 * no.
 */
#include "ui/confirm_box.h"

#include "ui/message_box.h"
#include "ui/x11_desktop.h"

#include <QMessageBox>

bool ConfirmBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    ShowTitleEmptyOnX11(box);
    return RunMessageBox(box) == QMessageBox::Ok;
}
