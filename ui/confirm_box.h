// The confirmation box: OK and Cancel, no icon and an empty title.
#pragma once

class QString;
class QWidget;

// Asks text in a box owned by owner, through the message box seam, and returns
// true only when the user answers OK. The caller's thread goes on handling
// events while the box is open.
bool ConfirmBox(QWidget* owner, const QString& text);
