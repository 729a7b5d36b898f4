// The service of a job, chosen once from the Service list: the first service,
// or the EPO's Open Patent Services with the user's key (found where the
// terminal front end finds it, else typed in the "EPO key" dialog) and the
// settings of the environment (QUILLMERE_OPS_URL, QUILLMERE_OPS_CACERT).
#include "ui/main_dlg.h"

#include "client/ipdl_service.h"
#include "client/ops_service.h"
#include "client/ops_setup.h"
#include "engine/job/cited_number.h"
#include "engine/job/document_service.h"
#include "engine/job/job.h"
#include "engine/runner/job_input.h"
#include "ui/core_texts.h"
#include "ui/drop_down_list.h"
#include "ui/gui_thread.h"
#include "ui/message_box.h"
#include "ui/ops_key_dlg.h"

#include <QTimer>

bool CMainDlg::ReadNumbers(const DocumentService& service, JobInput& input,
                           const std::vector<int>& lines) {
    for (std::size_t i = 0; i < input.numbers.size(); ++i) {
        ServiceNumber read = ReadJobNumber(service, input.numbers[i], input.kindRow);
        if (!read.refusal.empty()) {
            ShowStandardMessage(
                this, tr("Line %1: %2").arg(lines.at(i) + 1).arg(WindowText(read.refusal)));
            return false;
        }
        input.numbers[i] = std::move(read.number);
    }
    return true;
}

std::unique_ptr<DocumentService> CMainDlg::ChooseService(JobInput& input,
                                                         const std::vector<int>& lines) {
    ExpectGuiThread();
    if (m_comboService->currentIndex() != kOpsRow) {
        m_typedKey.reset();
        auto first = std::make_unique<IpdlDocumentService>();
        return ReadNumbers(*first, input, lines) ? std::move(first) : nullptr;
    }
    // The rules of OPS's numbers need no key, nor any setting.
    if (!ReadNumbers(OpsDocumentService(OpsSettings{}), input, lines)) {
        m_typedKey.reset();
        return nullptr;
    }
    OpsSetup setup;
    if (m_typedKey) {
        setup.credentials = std::move(*m_typedKey);
        setup.credentialsOrigin = MessageId::OriginTyped;
        m_typedKey.reset();
    } else if (FoundOpsKey key = FindOpsKey(); key.found) {
        if (!key.result.credentials) {
            ShowStandardMessage(this, WindowText(key.result.refusal));
            return nullptr;
        }
        setup.credentials = std::move(*key.result.credentials);
        setup.credentialsOrigin = std::move(key.origin);
    } else if (std::optional<AskedOpsKey> asked = AskForOpsKey(this, QString())) {
        setup.credentials = std::move(asked->credentials);
        setup.credentialsOrigin =
            asked->remembered ? MessageId::OriginKeyring : MessageId::OriginTyped;
    } else {
        return nullptr;
    }
    setup.baseUrl = SettingFromEnvironment(kOpsUrlVariable);
    setup.caFile = SettingFromEnvironment(kOpsCaCertVariable);
    if (m_bUseProxy) {
        setup.proxy = m_strProxyServer + ":" + m_strProxyPort;
    }
    CheckedOps checked = CheckOpsSetup(std::move(setup));
    if (!checked.settings) {
        ShowStandardMessage(this, WindowText(checked.refusal));
        return nullptr;
    }
    return std::make_unique<OpsDocumentService>(std::move(*checked.settings));
}

void CMainDlg::AskAgainForTheKey(const CoreMessage& reason) {
    ExpectGuiThread();
    std::optional<AskedOpsKey> asked = AskForOpsKey(this, WindowText(reason));
    if (!asked) {
        return;
    }
    m_typedKey = std::move(asked->credentials);
    // After the end of the job has been handled in full.
    QTimer::singleShot(0, this, [this] {
        if (!g_bDownloading && m_typedKey) {
            StartJob();
        }
    });
}
