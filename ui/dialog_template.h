// A dialog template as a table: the dialog's size and caption and, in creation
// order, each control's ID, symbol, class, text and rectangle in dialog units.
#pragma once

#include "ui/resource.h"

#include <span>

// The kinds of control the templates use, each a Windows control class with
// the style that decides its Qt widget.
enum class ControlKind {
    DefPushButton, // Button, BS_DEFPUSHBUTTON
    PushButton,    // Button, BS_PUSHBUTTON
    AutoCheckBox,  // Button, BS_AUTOCHECKBOX
    GroupBox,      // Button, BS_GROUPBOX
    Text,          // Static, SS_LEFT or SS_LEFTNOWORDWRAP
    NotifyText,    // Static, SS_NOTIFY: reports clicks
    Icon,          // Static, SS_ICON: the application icon
    Edit,          // Edit, ES_AUTOHSCROLL
    DropDownList,  // ComboBox, CBS_DROPDOWNLIST, not sorted
    RichEdit,      // "RICHEDIT", multi-line, ES_WANTRETURN
    Progress,      // "msctls_progress32"
};

// A rectangle in dialog units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogControl {
    int id = 0;
    const char* symbol = nullptr; // becomes the widget's objectName
    ControlKind kind{};
    const char* text = nullptr; // English; shown translated in the template's context
    DialogRect rect;
    bool disabled = false; // WS_DISABLED
};

struct DialogTemplate {
    int id;
    const char* context; // of the controls' texts in the translations
    const char* caption; // the product title, never translated
    int cx;              // client area, dialog units
    int cy;
    std::span<const DialogControl> controls;

    // The symbol (objectName) of the control with controlId; null for an ID
    // the template lacks and for IDC_STATIC, which many controls share.
    constexpr const char* Symbol(int controlId) const {
        if (controlId == IDC_STATIC) {
            return nullptr;
        }
        for (const DialogControl& control : controls) {
            if (control.id == controlId) {
                return control.symbol;
            }
        }
        return nullptr;
    }
};
