// The status line under the progress bar.
#pragma once

class QLabel;
class QString;

// Shows text in the status line. A screen reader knows the line by its
// accessible name ("Status") and finds the text as its description, which
// changes with it.
void SetStatusLine(QLabel& status, const QString& text);
