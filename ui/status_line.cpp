/*
 * Sets the label's text and its accessible description from the same string.
 */
#include "ui/status_line.h"

#include <QLabel>

void SetStatusLine(QLabel& status, const QString& text) {
    status.setText(text);
    status.setAccessibleDescription(text);
}
