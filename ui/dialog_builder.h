// Creates a dialog's controls from its template.
#pragma once

#include "ui/dialog_template.h"

class QDialog;
class QIcon;

// Gives dialog the template's caption and fixed size and creates its controls
// in template order, so that creation order is tab order. Sizes are converted
// with the dialog's font. icon is what an Icon control shows.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);
