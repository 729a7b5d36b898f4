// Creates a dialog's controls from its template.
#pragma once

#include "ui/dialog_template.h"

class QDialog;
class QIcon;

// Gives dialog the template's caption and fixed size and creates its controls
// in template order, so that creation order is tab order, each with its text
// translated in the template's context. Sizes are converted with the
// dialog's font; a label whose translated text needs more room is widened
// into free space beside it. icon is what an Icon control shows.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon);
