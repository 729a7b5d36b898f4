// What the user saw of one message box, as a window test records it through
// the message-box seam.
#pragma once

#include <QMessageBox>
#include <QString>

struct ShownBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* owner = nullptr;
    bool onGuiThread = false;
};
