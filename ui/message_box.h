// The program's standard message box, and a seam through which a test answers
// boxes instead of the user.
#pragma once

#include <QMessageBox>
#include <QStringList>

#include <functional>

class QString;
class QWidget;

// Shows text with a warning icon and one OK button, titled with the
// application's name, and returns when the user has closed it.
void ShowStandardMessage(QWidget* owner, const QString& text);

// The same box with notes below its text, a paragraph each, selectable so
// that the documents they name can be copied; without notes, the box above.
void ShowStandardMessage(QWidget* owner, const QString& text, const QStringList& notes);

// The same box with a text the user can select and copy.
void ShowSelectableMessage(QWidget* owner, const QString& text);

// Runs a box that the caller has built, modally or through the test hook,
// and returns the button that closed it. Its text is shown as plain text.
QMessageBox::StandardButton RunMessageBox(QMessageBox& box);

// While set, every box is built as usual and handed to the hook instead of
// being shown; the hook's answer is taken as the user's. An empty hook puts
// the real boxes back.
using MessageBoxHook = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
void SetMessageBoxHookForTesting(MessageBoxHook hook);
