#include "ui/about_dlg.h"

#include "ui/app_icon.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_templates.h"
#include "ui/no_maximise.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    KeepFromMaximising(*this);
    const QIcon icon = LoadAppIcon();
    setWindowIcon(icon);
    BuildDialog(*this, AboutDialogTemplate(), icon);
    auto* ok = findChild<QPushButton*>(QStringLiteral("IDOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
