#include "ui/confirm_box.h"

#include "ui/message_box.h"

#include <QMessageBox>

bool ConfirmBox(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    return RunMessageBox(box) == QMessageBox::Ok;
}
