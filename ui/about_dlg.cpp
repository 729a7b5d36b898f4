/*
 * Builds the About box on the shared dialog builder, which creates the widgets from the template;
 * the constructor then only has to wire up OK.
 */
#include "ui/about_dlg.h"

#include "ui/app_icon.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_templates.h"
#include "ui/no_maximise.h"
#include "ui/resource.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    KeepFromMaximising(*this);
    const QIcon icon = LoadAppIcon();
    setWindowIcon(icon);
    const DialogTemplate& dialogTemplate = FindDialogTemplate(IDD_ABOUTBOX);
    BuildDialog(*this, dialogTemplate, icon);
    // The builder names each widget after its template symbol, so this lookup works only after
    // BuildDialog.
    auto* ok = findChild<QPushButton*>(QString::fromLatin1(dialogTemplate.Symbol(IDOK)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
