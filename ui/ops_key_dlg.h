// The "EPO key" dialog: asks for the key and secret of the user's OPS
// application when none is found, or again when the EPO refused the one
// used, and keeps it in the desktop's keyring when the user wants that and
// a Secret Service answers.
#pragma once

#include "client/ops_credentials.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

inline constexpr char kOpsDeveloperPortal[] = "https://developers.epo.org";

class COpsKeyDlg : public QDialog {
    Q_OBJECT
public:
    // refusal: the EPO's reason for refusing the key last used; empty on the
    // first asking. keyringAnswers: a Secret Service answers (else why not).
    COpsKeyDlg(QWidget* parent, const QString& refusal, bool keyringAnswers,
               const QString& whyNoKeyring);

    // After OK: what was typed, and whether to keep it in the keyring.
    OpsCredentials Typed() const;
    bool Remember() const;

private:
    void OnForget();
    void OnTextChanged();

    QLineEdit* m_editKey = nullptr;       // IDC_OPS_KEY
    QLineEdit* m_editSecret = nullptr;    // IDC_OPS_SECRET
    QCheckBox* m_checkRemember = nullptr; // IDC_OPS_REMEMBER
    QPushButton* m_btnOk = nullptr;
};

struct AskedOpsKey {
    OpsCredentials credentials;
    bool remembered = false; // kept in the keyring
};

// Runs the dialog (or the test hook) and, after OK with the box ticked,
// stores the key in the keyring; nothing after Cancel. The key and secret
// are handed back and kept nowhere else.
std::optional<AskedOpsKey> AskForOpsKey(QWidget* owner, const QString& refusal);

// While set, the hook answers the dialog instead of the user: it gets the
// dialog, built as usual, and returns whether OK was pressed (after filling
// the fields through their object names). An empty hook puts the real
// dialog back.
using OpsKeyDialogHook = std::function<bool(COpsKeyDlg& dialog)>;
void SetOpsKeyDialogHookForTesting(OpsKeyDialogHook hook);
