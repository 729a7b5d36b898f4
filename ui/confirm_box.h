// The confirmation box: OK and Cancel, no icon and an empty title.
#pragma once

#include <QString>

class QWidget;

// Asks text in a box owned by owner, through the message box seam, and returns
// true only when the user answers OK. The caller's thread goes on handling
// events while the box is open. okText and cancelText, when given, are the
// buttons' texts: what each answer does, where a language's OK and Cancel
// would read both ways; empty, they stay the platform's.
bool ConfirmBox(QWidget* owner, const QString& text, const QString& okText = {},
                const QString& cancelText = {});
