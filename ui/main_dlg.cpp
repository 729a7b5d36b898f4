#include "ui/main_dlg.h"

#include "client/ops_setup.h"
#include "data/kinds.h"
#include "engine/job/ascii_folding.h"
#include "engine/job/document_service.h"
#include "engine/runner/running_job.h"
#include "settings.h"
#include "ui/about_dlg.h"
#include "ui/app_icon.h"
#include "ui/browse_folder.h"
#include "ui/core_texts.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_templates.h"
#include "ui/drop_down_list.h"
#include "ui/job_window_bridge.h"
#include "ui/no_maximise.h"
#include "ui/notify_label.h"
#include "ui/online_help.h"
#include "ui/resource.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include <utility>

namespace {

constexpr int kDroppedKindListWidth = 500;

// Reads the bytes as UTF-8, which is what toStdString writes in UpdateData, so a text survives the
// trip to a member and back.
QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// What a screen reader calls the controls that have a label beside them (the
// label's text), and the status line and progress bar. Nothing drawn changes.
constexpr std::pair<int, const char*> kAccessibleNames[] = {
    {IDC_TYPE, "Type"},
    {IDC_SERVICE, QT_TRANSLATE_NOOP("CMainDlg", "Service:")},
    {IDC_PATENTS, "Patents"},
    {IDC_SAVE_FOLDER, "Save to"},
    {IDC_PROXY_SERVER, "Server IP"},
    {IDC_PROXY_PORT, "Port"},
    {IDC_PROGRESS, QT_TRANSLATE_NOOP("CMainDlg", "Progress")},
    {IDC_STATUS, QT_TRANSLATE_NOOP("CMainDlg", "Status")},
};

// The labels looked at share one object name, so only the text tells them apart. The first match
// wins; null means that no label has this text.
QLabel* LabelWithText(const QWidget& dialog, const QString& text) {
    for (QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("IDC_STATIC"))) {
        if (label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

} // namespace

template <class Control> Control* CMainDlg::GetDlgItem(int controlId) const {
    // The template names the control; its symbol is the widget's objectName.
    const char* symbol = FindDialogTemplate(IDD_MAIN_DIALOG).Symbol(controlId);
    // Callers must pass an id that the template holds: this check is compiled out where Qt's
    // asserts are off.
    Q_ASSERT(symbol != nullptr);
    // Null when no direct child has both this name and the type Control.
    return findChild<Control*>(QString::fromLatin1(symbol), Qt::FindDirectChildrenOnly);
}

CMainDlg::CMainDlg(QWidget* parent) : QDialog(parent), m_hIcon(LoadAppIcon()) {
    // A window of its own with a taskbar entry and a minimise box, never
    // resized or maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    KeepFromMaximising(*this);
    BuildDialog(*this, FindDialogTemplate(IDD_MAIN_DIALOG), m_hIcon);

    m_staticHelp = GetDlgItem<NotifyLabel>(IDC_HELP_LINK);
    m_btnDownload = GetDlgItem<QPushButton>(IDOK);
    m_progress = GetDlgItem<QProgressBar>(IDC_PROGRESS);
    m_staticStatus = GetDlgItem<QLabel>(IDC_STATUS);
    m_editPatents = GetDlgItem<QTextEdit>(IDC_PATENTS);
    m_comboType = GetDlgItem<DropDownList>(IDC_TYPE);
    m_comboService = GetDlgItem<DropDownList>(IDC_SERVICE);
    m_editSaveFolder = GetDlgItem<QLineEdit>(IDC_SAVE_FOLDER);

    connect(m_btnDownload, &QPushButton::clicked, this, &CMainDlg::OnDownload);
    connect(GetDlgItem<QPushButton>(IDC_CLOSE_BUTTON), &QPushButton::clicked, this,
            &CMainDlg::OnCloseButton);
    connect(GetDlgItem<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, &CMainDlg::OnBrowse);
    connect(GetDlgItem<QCheckBox>(IDC_USE_PROXY), &QCheckBox::clicked, this, &CMainDlg::OnUseProxy);
    connect(GetDlgItem<NotifyLabel>(IDC_HELP_LINK), &NotifyLabel::clicked, this,
            &CMainDlg::OnHelpLink);
    connect(m_comboType, &DropDownList::aboutToDropDown, this, &CMainDlg::OnDropdownType);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &CMainDlg::OnHelpLink);

    OnInitDialog();
}

// The job ends in the destructor's body, while the members and the child controls still exist;
// both are destroyed only after it.
CMainDlg::~CMainDlg() {
    EndJobNow();
}

void CMainDlg::OnInitDialog() {
    UpdateData(false);

    // The About entry stands in the window's own menu, opened with the right
    // mouse button on the window.
    auto* about = new QAction(tr(IDS_ABOUTBOX), this);
    connect(about, &QAction::triggered, this, &CMainDlg::OnAboutBox);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    setWindowIcon(m_hIcon);
    setWindowTitle(QString::fromUtf8(ProductTitle));
    // The button says Cancel while a job runs: it is as wide as the wider text.
    m_btnDownload->setText(tr("Cancel"));
    WidenToFitText(*m_btnDownload);
    m_btnDownload->setText(tr("Download"));
    WidenToFitText(*m_btnDownload);

    for (std::size_t row = 0; row < KIND_COUNT; ++row) {
        m_comboType->addItem(KindName(row));
    }
    m_comboType->setCurrentIndex(0);

    // Nothing of the choice is stored: a key found says which service the
    // user means.
    m_comboService->addItem(tr("IPDL"));
    m_comboService->addItem(tr("EPO Open Patent Services"));
    m_comboService->setCurrentIndex(FindOpsKey().found ? kOpsRow : kFirstServiceRow);

    m_editSaveFolder->setText(QDir::currentPath());

    QFont bold = m_staticHelp->font();
    bold.setBold(true);
    m_staticHelp->setFont(bold);
    QPalette blue = m_staticHelp->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_staticHelp->setPalette(blue);
    m_staticHelp->setCursor(Qt::PointingHandCursor);

    for (const auto& [controlId, name] : kAccessibleNames) {
        QWidget* control = GetDlgItem<QWidget>(controlId);
        const QString translated = tr(name);
        control->setAccessibleName(translated);
        // The label relation too: on Linux a screen reader names a combo box
        // by its label and reads its current item as the box's own name.
        if (QLabel* label = LabelWithText(*this, translated)) {
            label->setBuddy(control);
        }
    }

    m_btnDownload->setFocus();
}

void CMainDlg::UpdateData(bool save) {
    auto* useProxy = GetDlgItem<QCheckBox>(IDC_USE_PROXY);
    auto* server = GetDlgItem<QLineEdit>(IDC_PROXY_SERVER);
    auto* port = GetDlgItem<QLineEdit>(IDC_PROXY_PORT);
    if (save) {
        // Typed in full-width as an address may be in Japanese text, as the
        // numbers are.
        m_strProxyServer = FoldToAscii(server->text().toStdString());
        m_strProxyPort = FoldToAscii(port->text().toStdString());
        m_bUseProxy = useProxy->isChecked();
    } else {
        server->setText(FromStd(m_strProxyServer));
        port->setText(FromStd(m_strProxyPort));
        useProxy->setChecked(m_bUseProxy);
    }
}

void CMainDlg::reject() {
    close();
}

// The event is not passed to QDialog::closeEvent, which would call reject() and through it close()
// again while the window is already closing.
void CMainDlg::closeEvent(QCloseEvent* event) {
    OnClose(event);
}

void CMainDlg::OnAboutBox() {
    CAboutDlg about(this);
    // exec runs an event loop of its own, so events posted to the main window are still delivered
    // while this box is open.
    about.exec();
}

void CMainDlg::OnCloseButton() {
    close();
}

void CMainDlg::OnBrowse() {
    const std::string folder = BrowseForSaveFolder(this);
    if (!folder.empty()) {
        // The folder is a file name in the system's encoding, hence decodeName and not FromStd. An
        // empty result leaves the field as it was.
        m_editSaveFolder->setText(QFile::decodeName(QByteArray::fromStdString(folder)));
    }
}

void CMainDlg::OnUseProxy() {
    // Must come first: it refreshes m_bUseProxy, which the next two lines read. Disabled fields
    // keep their texts, and UpdateData still copies them.
    UpdateData(true);
    GetDlgItem<QLineEdit>(IDC_PROXY_SERVER)->setEnabled(m_bUseProxy);
    GetDlgItem<QLineEdit>(IDC_PROXY_PORT)->setEnabled(m_bUseProxy);
}

void CMainDlg::OnHelpLink() {
    OpenOnlineHelp(this);
}

void CMainDlg::OnDropdownType() {
    // Only the list's view gets the minimum width, so the closed box keeps its size. The slot runs
    // inside showPopup, before the base class opens the list.
    m_comboType->view()->setMinimumWidth(kDroppedKindListWidth);
}
