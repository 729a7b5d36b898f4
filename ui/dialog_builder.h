// Creates a dialog's controls from its template.
#pragma once

#include "ui/dialog_template.h"

class QDialog;
class QIcon;
class QWidget;

// Gives dialog the template's caption and fixed size and creates its controls
// in template order, so that creation order is tab order, each with its text
// translated in the template's context. Sizes are converted with the
// dialog's font; a label or button whose translated text needs more room is
// widened into free space beside it. icon is what an Icon control shows.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);

// Widens a control of a built dialog as BuildDialog does, for a text given
// after the dialog was built.
void WidenToFitText(QWidget& control);
