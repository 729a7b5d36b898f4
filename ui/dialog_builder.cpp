#include "ui/dialog_builder.h"

#include "ui/dialog_units.h"
#include "ui/drop_down_list.h"
#include "ui/notify_label.h"
#include "ui/paragraph_breaks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

constexpr int kIconSize = 32;

QLabel* MakeText(QLabel* label) {
    // Windows statics draw their text from the top left and never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* MakeControl(QDialog& dialog, const DialogControl& control, const QString& text,
                     const QIcon& icon) {
    switch (control.kind) {
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, &dialog);
        button->setDefault(true);
        return button;
    }
    case ControlKind::PushButton:
        return new QPushButton(text, &dialog);
    case ControlKind::AutoCheckBox:
        return new QCheckBox(text, &dialog);
    case ControlKind::GroupBox:
        return new QGroupBox(text, &dialog);
    case ControlKind::Text:
        return MakeText(new QLabel(text, &dialog));
    case ControlKind::NotifyText:
        return MakeText(new NotifyLabel(text, &dialog));
    case ControlKind::Icon: {
        auto* label = new QLabel(&dialog);
        label->setPixmap(icon.pixmap(kIconSize, kIconSize));
        return label;
    }
    case ControlKind::Edit:
        return new QLineEdit(text, &dialog);
    case ControlKind::DropDownList:
        return new DropDownList(&dialog);
    case ControlKind::RichEdit: {
        auto* edit = new QTextEdit(&dialog);
        edit->setAcceptRichText(false);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        // Tab leaves the box, as in a dialog; Enter stays in it as a new line.
        edit->setTabChangesFocus(true);
        BreakLinesAsParagraphs(*edit);
        return edit;
    }
    case ControlKind::Progress: {
        auto* progress = new QProgressBar(&dialog);
        progress->setTextVisible(false);
        progress->setValue(0);
        return progress;
    }
    }
    return nullptr;
}

QRect PlaceOf(const DialogControl& control, const QWidget& widget, DialogBaseUnits units) {
    QRect place = MapDialogRect(control.rect, units);
    switch (control.kind) {
    case ControlKind::DropDownList:
        // The template's height includes the dropped list; the box itself is
        // as high as its font needs.
        place.setHeight(widget.sizeHint().height());
        break;
    case ControlKind::Icon:
        // An icon static takes the size of its icon.
        place.setSize({kIconSize, kIconSize});
        break;
    default:
        break;
    }
    return place;
}

// A label, check box or button whose text needs more room than its rectangle gives, as a
// translation (or a wider font) may, is widened into free space beside it. A
// label or check box grows to the right, or, when a control stands there, to the left, up
// to the control it names; a button to the left first, so that the buttons
// at the dialog's right edge keep to it. The frame of a group box is no
// obstacle.
void WidenToFit(QWidget& label, const QList<QWidget*>& controls, const QRect& client) {
    const int extra = label.sizeHint().width() - label.width();
    if (extra <= 0) {
        return;
    }
    const QRect here = label.geometry();
    const QRect right = here.adjusted(0, 0, extra, 0);
    const QRect left = here.adjusted(-extra, 0, 0, 0);
    const bool button = qobject_cast<QPushButton*>(&label) != nullptr;
    for (const QRect wider : {button ? left : right, button ? right : left}) {
        const bool free = client.contains(wider) &&
                          std::none_of(controls.begin(), controls.end(), [&](QWidget* other) {
                              return other != &label && !qobject_cast<QGroupBox*>(other) &&
                                     other->geometry().intersects(wider);
                          });
        if (free) {
            label.setGeometry(wider);
            return;
        }
    }
}

} // namespace

void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate, const QIcon& icon) {
    const DialogBaseUnits units = BaseUnitsOf(dialog.font());
    dialog.setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    dialog.setFixedSize(MapDialogSize(dialogTemplate.cx, dialogTemplate.cy, units));

    QList<QWidget*> controls;
    QList<QWidget*> labels;
    for (const DialogControl& control : dialogTemplate.controls) {
        const QString text =
            *control.text == '\0'
                ? QString()
                : QCoreApplication::translate(dialogTemplate.context, control.text);
        QWidget* widget = MakeControl(dialog, control, text, icon);
        widget->setObjectName(QString::fromLatin1(control.symbol));
        widget->setGeometry(PlaceOf(control, *widget, units));
        widget->setEnabled(!control.disabled);
        if (control.kind == ControlKind::GroupBox) {
            // A frame only: it must not cover the controls it surrounds.
            widget->lower();
        }
        controls.append(widget);
        if (control.kind == ControlKind::Text || control.kind == ControlKind::NotifyText ||
            control.kind == ControlKind::AutoCheckBox ||
            control.kind == ControlKind::DefPushButton || control.kind == ControlKind::PushButton) {
            labels.append(widget);
        }
    }
    const QRect client(QPoint(0, 0), dialog.size());
    for (QWidget* label : labels) {
        WidenToFit(*label, controls, client);
    }
}

void WidenToFitText(QWidget& control) {
    QWidget* dialog = control.parentWidget();
    if (dialog == nullptr) {
        return;
    }
    WidenToFit(control, dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly),
               QRect(QPoint(0, 0), dialog->size()));
}
