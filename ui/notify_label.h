// A static text that reports a click on it, as a Windows static with
// SS_NOTIFY does.
#pragma once

#include <QLabel>

class NotifyLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
