#include "ui/notify_label.h"

#include <QMouseEvent>

void NotifyLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the text and released elsewhere is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}
