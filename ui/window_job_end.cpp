// The window's side of a running job: the colours of the numbers' lines, the
// end of the job, and closing the window while a job runs.
#include "ui/main_dlg.h"

#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/running_job.h"
#include "ui/confirm_box.h"
#include "ui/core_texts.h"
#include "ui/gui_thread.h"
#include "ui/job_events.h"
#include "ui/job_window_bridge.h"
#include "ui/line_colour.h"
#include "ui/message_box.h"
#include "ui/open_folder.h"
#include "ui/progress_position.h"
#include "ui/status_line.h"

#include <QCloseEvent>
#include <QColor>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>

#include <cstdio>

namespace {

const QColor kHandledColour(255, 0, 0);
const QColor kSucceededColour(0, 255, 0);

// The line of the numbers box that number index of job came from.
int LineOfNumber(const DownloadJob& job, int index) {
    const auto at = static_cast<std::size_t>(index);
    return index >= 0 && at < job.m_arrNumberLines.size() ? job.m_arrNumberLines[at] : index;
}

} // namespace

void CMainDlg::customEvent(QEvent* event) {
    if (event->type() == kJobProgressEvent) {
        OnJobProgress(static_cast<const JobEvent*>(event)->Values());
    } else if (event->type() == kJobFinishedEvent) {
        OnJobFinished();
    } else {
        QDialog::customEvent(event);
    }
}

void CMainDlg::OnJobProgress(const JobProgress& values) {
    ExpectGuiThread();
    if (g_pJob == nullptr || !m_pWorkerThread) {
        return;
    }
    const DownloadJob& job = m_pWorkerThread->Job();
    if (values.m_bSucceeded && !values.m_strPrevNumber.empty()) {
        ColourLine(*m_editPatents, LineOfNumber(job, values.m_nIndex - 1), kSucceededColour);
    }
    if (values.m_nIndex < static_cast<int>(job.m_arrNumbers.size())) {
        ColourLine(*m_editPatents, LineOfNumber(job, values.m_nIndex), kHandledColour);
    }
}

void CMainDlg::OnJobFinished() {
    ExpectGuiThread();
    if (!g_bDownloading || !m_pWorkerThread) {
        return;
    }

    // Released first: a worker that waits for this thread is woken and every
    // later window operation returns at once, so the join cannot deadlock.
    // A worker inside a request sees the cancel flag within about 50 ms.
    m_pJobWindow->Release();
    // From its end on, no job runs: g_bDownloading is clear.
    m_pWorkerThread->Join();

    m_btnDownload->setText(tr("Download"));

    SetProgressPosition(*m_progress, 0);
    SetStatusLine(*m_staticStatus, QString());

    // Temporary folder, closing message, dl.log; a dl.log that cannot be
    // written is reported there, and the steps below still run so that the
    // next job starts clean.
    // The job's notes go with the first message of its end, its closing one.
    std::vector<CoreMessage> notes = m_pJobWindow->Notes();
    m_pWorkerThread->WindUp([this, &notes](const CoreMessage& text) {
        if (m_bTerminating) {
            std::fprintf(stderr, "%s\n", text.Text().c_str());
            for (const CoreMessage& note : notes) {
                std::fprintf(stderr, "%s\n", note.Text().c_str());
            }
        } else {
            QStringList shown;
            for (const CoreMessage& note : notes) {
                shown.append(WindowText(note));
            }
            ShowStandardMessage(this, WindowText(text), shown);
        }
        notes.clear();
    });

    // A job its service stopped (a quota used up, a key refused) ends as a
    // cancelled one does.
    const JobStop stop = m_pService->StopsJob();
    if (!g_bCancelRequested && !g_bSessionFailed && stop == JobStop::No && !m_bTerminating) {
        OpenSaveFolder(m_pWorkerThread->Job().m_strSaveFolder);
    }
    const CoreMessage reason = m_pWorkerThread->Job().m_strMessage;
    // Closing the window ends the job as a cancel: nobody is asked again then.
    const bool askAgain = stop == JobStop::KeyRefused && !g_bCancelRequested && !m_bTerminating;

    // No current job any more; the record and the temporary folder go, and
    // with the service the key it held.
    m_pWorkerThread.reset();
    m_pJobWindow.reset();
    m_pService.reset();

    if (askAgain) {
        AskAgainForTheKey(reason);
    }
}

void CMainDlg::EndJobNow() {
    ExpectGuiThread();
    if (!g_bDownloading || !m_pWorkerThread) {
        return;
    }
    g_bCancelRequested = true;
    OnJobFinished();
}

void CMainDlg::EndForTermination() {
    m_bTerminating = true;
    EndJobNow();
}

void CMainDlg::OnClose(QCloseEvent* event) {
    if (g_bDownloading && m_pWorkerThread) {
        if (!ConfirmBox(this, tr("Confirm to close?"), tr("OK", "stops the job and closes"),
                        tr("Cancel", "lets the job go on"))) {
            event->ignore();
            return;
        }
        // The job may have ended while the box was open; then there is
        // nothing left to stop.
        EndJobNow();
    }
    event->accept();
    done(QDialog::Rejected);
}
