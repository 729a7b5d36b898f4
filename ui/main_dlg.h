// The main window: the numbers, the kind, the save folder, the proxy, and the
// Download button, with a progress bar and status line below them.
//
// The class spans four files: main_dlg.cpp (the controls and the window's
// own commands), download_command.cpp (the Download command: a job started or
// cancelled), service_choice.cpp (the service of a job, and its key) and
// window_job_end.cpp (the window's side of a running job: the lines'
// colours, the end of the job, closing while a job runs).
#pragma once

#include "client/ops_credentials.h"

#include <QDialog>
#include <QIcon>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct JobProgress;
class DocumentService;
class DropDownList;
struct JobInput;
class JobWindowBridge;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class RunningJob;

// The rows of the Service list.
inline constexpr int kFirstServiceRow = 0;
inline constexpr int kOpsRow = 1;

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
    // Ends a job that still runs, as closing the window does, so that no
    // worker outlives the window.
    ~CMainDlg() override;

    // The desktop session ends: ends a running job as closing the window
    // does, but nobody is asked and nobody is waited for; the job's messages
    // go to standard error.
    void EndForTermination();

    // Copies the proxy check box and the server and port texts into the three
    // value members (save true), or the members into the controls (false).
    void UpdateData(bool save);

    // The controls, each also found by its symbol as objectName.
    QLabel* m_staticHelp = nullptr;         // IDC_HELP_LINK
    QPushButton* m_btnDownload = nullptr;   // IDOK
    QProgressBar* m_progress = nullptr;     // IDC_PROGRESS
    QLabel* m_staticStatus = nullptr;       // IDC_STATUS
    QTextEdit* m_editPatents = nullptr;     // IDC_PATENTS
    DropDownList* m_comboType = nullptr;    // IDC_TYPE
    DropDownList* m_comboService = nullptr; // IDC_SERVICE: kFirstServiceRow or kOpsRow
    QLineEdit* m_editSaveFolder = nullptr;  // IDC_SAVE_FOLDER
    std::string m_strProxyServer;           // text of IDC_PROXY_SERVER
    std::string m_strProxyPort;             // text of IDC_PROXY_PORT
    bool m_bUseProxy = false;               // check state of IDC_USE_PROXY
    QIcon m_hIcon;                          // IDR_MAINFRAME
    // The service of the last job started, which outlives it; made anew only
    // between jobs.
    std::unique_ptr<DocumentService> m_pService;
    // The worker of the job that was last started, with the job's record
    // (g_pJob) and temporary folder, which RunningJob owns together; it lives
    // from the Download command to the end of the job.
    std::unique_ptr<RunningJob> m_pWorkerThread;

protected:
    // Escape would end the dialog at once; it asks to close instead, so that
    // every way out passes OnClose.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // The worker's notifications.
    void customEvent(QEvent* event) override;

private:
    void OnInitDialog();
    void OnAboutBox();
    void OnCloseButton();
    void OnBrowse();
    void OnUseProxy();
    void OnHelpLink();
    void OnDropdownType();
    void OnClose(QCloseEvent* event);
    void OnDownload();
    void OnJobProgress(const JobProgress& values);
    void OnJobFinished();

    // The Download command's two branches.
    void CancelJob();
    void StartJob();
    // The service of the Service list's row, with its key and settings, once
    // it has read every number of input (into the form the job takes; lines:
    // each number's line); none when a number or the service's settings are
    // refused (a box has said why) or the user gave no key. The numbers come
    // first: no key is asked for a job that would be refused.
    std::unique_ptr<DocumentService> ChooseService(JobInput& input, const std::vector<int>& lines);
    // Reads input's numbers with service; false after the box that names the
    // line of the first it refuses.
    bool ReadNumbers(const DocumentService& service, JobInput& input,
                     const std::vector<int>& lines);
    // After a job whose key the EPO refused: asks for a key again, with the
    // EPO's reason, and starts the job again with it.
    void AskAgainForTheKey(const CoreMessage& reason);
    // Ends the running job at once, whatever the worker is doing.
    void EndJobNow();

    // The control of the main dialog's template with controlId (IDC_...).
    template <class Control> Control* GetDlgItem(int controlId) const;

    // The window operations that the current job reaches; they live from
    // the Download command to the end of the job.
    std::unique_ptr<JobWindowBridge> m_pJobWindow;
    // Set by EndForTermination: no more boxes, no opened folder.
    bool m_bTerminating = false;
    // A key typed in the "EPO key" dialog, held only until the next job's
    // service takes it.
    std::optional<OpsCredentials> m_typedKey;
};
