// The Download button: starts a job from what the user entered, or, while a
// job runs, offers to cancel it.
#include "ui/main_dlg.h"

#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/job_input.h"
#include "engine/runner/running_job.h"
#include "ui/confirm_box.h"
#include "ui/core_texts.h"
#include "ui/drop_down_list.h"
#include "ui/gui_thread.h"
#include "ui/job_window_bridge.h"
#include "ui/message_box.h"
#include "ui/progress_position.h"
#include "ui/status_line.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The box's text as the user sees its lines; a block holds several when they
// are broken with line separators.
std::string NumbersText(const QTextDocument& document) {
    return document.toRawText().toStdString();
}

} // namespace

void CMainDlg::OnDownload() {
    if (g_bDownloading) {
        CancelJob();
    } else {
        StartJob();
    }
}

void CMainDlg::CancelJob() {
    ExpectGuiThread();
    // The box leaves the event loop running, so the job may end before the
    // answer; an OK then must not reach the next job.
    if (ConfirmBox(this, tr("Confirm to cancel?"), tr("OK", "stops the job"),
                   tr("Cancel", "lets the job go on")) &&
        g_bDownloading) {
        g_bCancelRequested = true;
    }
}

void CMainDlg::StartJob() {
    ExpectGuiThread();
    UpdateData(true);

    EnteredInput entered;
    std::vector<int> lines;
    if (!AddNumberLines(NumbersText(*m_editPatents->document()), entered.numbers, &lines)) {
        ShowStandardMessage(this, WindowText(MessageId::TooManyNumbers));
        return;
    }
    entered.saveFolder = QFile::encodeName(m_editSaveFolder->text()).toStdString();
    entered.useProxy = m_bUseProxy;
    entered.proxyServer = m_strProxyServer;
    entered.proxyPort = m_strProxyPort;
    entered.kindRow = static_cast<std::size_t>(m_comboType->currentIndex());
    CheckedInput checked = CheckEnteredInput(std::move(entered));
    if (!checked.input) {
        ShowStandardMessage(this, WindowText(checked.refusal));
        return;
    }
    std::unique_ptr<DocumentService> service = ChooseService(*checked.input, lines);
    if (!service) {
        return;
    }
    m_pService = std::move(service);
    m_pJobWindow = std::make_unique<JobWindowBridge>(*this, *m_staticStatus, *m_progress);
    JobExtras extras;
    extras.numberLines = std::move(lines);
    extras.notes = m_pJobWindow.get();
    m_pWorkerThread = std::make_unique<RunningJob>(
        std::move(*checked.input), *m_pService,
        JobWindows{m_pJobWindow.get(), m_pJobWindow.get(), m_pJobWindow.get()}, std::move(extras));

    m_btnDownload->setText(tr("Cancel"));
    m_pWorkerThread->Start();

    // The worker's own updates wait for this thread, so these come first.
    SetStatusLine(*m_staticStatus, WindowText(MessageId::JobStarted));
    m_progress->setRange(1, 100);
    SetProgressPosition(*m_progress, 0);
}
