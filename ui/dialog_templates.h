// The program's two dialog templates, found by their resource IDs.
#pragma once

#include "ui/dialog_template.h"

// The template of IDD_MAIN_DIALOG or IDD_ABOUTBOX; any other ID is a fault of
// the caller, which ends the program.
const DialogTemplate& FindDialogTemplate(int id);
