// The program's two dialog templates.
#pragma once

#include "ui/dialog_template.h"

const DialogTemplate& MainDialogTemplate();  // IDD_MAIN_DIALOG
const DialogTemplate& AboutDialogTemplate(); // IDD_ABOUTBOX
