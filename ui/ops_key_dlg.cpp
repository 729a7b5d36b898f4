/*
 * Asks the user for a key and secret, checks them and, if wanted, stores them. Control starts in
 * AskForOpsKey, which queries the keyring first, because the answer decides which controls the
 * dialog offers. It then runs the dialog or the test hook and reads the fields back through Typed
 * and Remember. The dialog itself writes nothing to the keyring; it can only remove what is there,
 * through OnForget. Storing comes last, after the values have passed the check, and a failure
 * there still hands the key back for use.
 */
#include "ui/ops_key_dlg.h"

#include "client/ops_keyring.h"
#include "ui/gui_thread.h"
#include "ui/message_box.h"
#include "ui/no_maximise.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Why the keyring cannot be used, as the core says it, for the translation
// tools.
[[maybe_unused]] constexpr const char* kNoKeyringReasons[] = {
    QT_TRANSLATE_NOOP("COpsKeyDlg", "no desktop session bus"),
    QT_TRANSLATE_NOOP("COpsKeyDlg", "no Secret Service answers"),
    QT_TRANSLATE_NOOP("COpsKeyDlg", "libsecret is not installed"),
};

// The setter and AskForOpsKey share this one object. It starts empty, which tests as false, so the
// real dialog runs until a test sets a hook.
OpsKeyDialogHook& Hook() {
    static OpsKeyDialogHook hook;
    return hook;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Which controls exist depends on the arguments: the refusal text only when refusal is not empty,
// the reason label only when the keyring does not answer. The widgets and layouts are owned
// through Qt's parent links, so the raw pointers need no delete.
COpsKeyDlg::COpsKeyDlg(QWidget* parent, const QString& refusal, bool keyringAnswers,
                       const QString& whyNoKeyring)
    : QDialog(parent) {
    setWindowTitle(tr("EPO key"));
    setObjectName(QStringLiteral("IDD_OPS_KEY"));
    auto* layout = new QVBoxLayout(this);

    if (!refusal.isEmpty()) {
        auto* refused = new QLabel(refusal, this);
        refused->setObjectName(QStringLiteral("IDC_OPS_REFUSAL"));
        // The reason comes from outside the program, so any markup in it is shown as characters.
        refused->setTextFormat(Qt::PlainText);
        refused->setWordWrap(true);
        layout->addWidget(refused);
    }

    auto* form = new QFormLayout;
    m_editKey = new QLineEdit(this);
    m_editKey->setObjectName(QStringLiteral("IDC_OPS_KEY"));
    m_editSecret = new QLineEdit(this);
    m_editSecret->setObjectName(QStringLiteral("IDC_OPS_SECRET"));
    // Neither shown as typed nor left for others to copy.
    m_editSecret->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Key:"), m_editKey);
    form->addRow(tr("Secret:"), m_editSecret);
    layout->addLayout(form);

    auto* portal = new QLabel(this);
    portal->setObjectName(QStringLiteral("IDC_OPS_PORTAL"));
    portal->setTextFormat(Qt::RichText);
    portal->setText(tr("Get a free key at the EPO's developer portal: %1")
                        .arg(QStringLiteral("<a href=\"%1\">%1</a>")
                                 .arg(QString::fromLatin1(kOpsDeveloperPortal))));
    portal->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // A QLabel does not open links by itself unless told to; it only emits linkActivated, so this
    // handler passes the address to the desktop.
    connect(portal, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    layout->addWidget(portal);

    m_checkRemember = new QCheckBox(tr("Remember it in the desktop's keyring"), this);
    m_checkRemember->setObjectName(QStringLiteral("IDC_OPS_REMEMBER"));
    m_checkRemember->setChecked(keyringAnswers);
    // Disabled as well as unticked without a keyring, and Remember tests both.
    m_checkRemember->setEnabled(keyringAnswers);
    layout->addWidget(m_checkRemember);
    if (!keyringAnswers) {
        auto* why = new QLabel(
            tr("The desktop's keyring cannot be used (%1): the key serves this job only.")
                .arg(whyNoKeyring),
            this);
        why->setObjectName(QStringLiteral("IDC_OPS_NO_KEYRING"));
        why->setWordWrap(true);
        layout->addWidget(why);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOk = buttons->button(QDialogButtonBox::Ok);
    // The button needs both a refusal and a keyring that answers. With ActionRole a click emits
    // neither accepted nor rejected, so the dialog stays open for a new key to be typed.
    if (!refusal.isEmpty() && keyringAnswers) {
        QPushButton* forget =
            buttons->addButton(tr("Forget the remembered key"), QDialogButtonBox::ActionRole);
        forget->setObjectName(QStringLiteral("IDC_OPS_FORGET"));
        connect(forget, &QPushButton::clicked, this, &COpsKeyDlg::OnForget);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_editKey, &QLineEdit::textChanged, this, &COpsKeyDlg::OnTextChanged);
    connect(m_editSecret, &QLineEdit::textChanged, this, &COpsKeyDlg::OnTextChanged);
    // Neither field has changed yet, so no signal has set the OK button; this call makes it start
    // disabled.
    OnTextChanged();
    KeepFromMaximising(*this);
}

// Blanks around a pasted value are dropped: " abc " gives "abc". OnTextChanged trims in the same
// way, so a field of blanks alone counts as empty and keeps OK disabled.
OpsCredentials COpsKeyDlg::Typed() const {
    return {m_editKey->text().trimmed().toStdString(),
            m_editSecret->text().trimmed().toStdString()};
}

bool COpsKeyDlg::Remember() const {
    return m_checkRemember->isEnabled() && m_checkRemember->isChecked();
}

void COpsKeyDlg::OnTextChanged() {
    m_btnOk->setEnabled(!m_editKey->text().trimmed().isEmpty() &&
                        !m_editSecret->text().trimmed().isEmpty());
}

// On failure the button stays enabled for another try; on success it is disabled, and the typed
// fields are left as they are.
void COpsKeyDlg::OnForget() {
    std::string why;
    if (!ForgetOpsKey(why)) {
        ShowStandardMessage(this, tr("The key could not be forgotten: %1").arg(FromStd(why)));
        return;
    }
    // Looked up by the object name given in the constructor; the two strings must stay equal, or
    // the button would remain enabled.
    if (auto* forget = findChild<QPushButton*>(QStringLiteral("IDC_OPS_FORGET"))) {
        forget->setEnabled(false);
    }
}

std::optional<AskedOpsKey> AskForOpsKey(QWidget* owner, const QString& refusal) {
    ExpectGuiThread();
    const OpsKeyring keyring = AskOpsKeyring();
    // The reason is translated at run time by its exact English text, so it must match an entry of
    // kNoKeyringReasons; translate returns a text without a translation unchanged.
    COpsKeyDlg dialog(owner, refusal, keyring.answered,
                      QCoreApplication::translate("COpsKeyDlg", keyring.why.c_str()));
    const bool ok = Hook() ? Hook()(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) {
        return std::nullopt;
    }
    AskedOpsKey asked{dialog.Typed(), false};
    const OpsCredentialsResult checked =
        OpsCredentialsFromValues(asked.credentials.key.c_str(), asked.credentials.secret.c_str());
    // The result serves only as a test; the typed values are what is stored and returned. A caller
    // sees the same empty result here as after Cancel.
    if (!checked.credentials) {
        ShowStandardMessage(owner, COpsKeyDlg::tr("The key or the secret holds a control "
                                                  "character."));
        return std::nullopt;
    }
    if (dialog.Remember()) {
        std::string why;
        asked.remembered = StoreOpsKey(asked.credentials, why);
        if (!asked.remembered) {
            ShowStandardMessage(owner,
                                COpsKeyDlg::tr("The key could not be kept in the desktop's keyring "
                                               "(%1); it serves this job only.")
                                    .arg(FromStd(why)));
        }
    }
    return asked;
}

void SetOpsKeyDialogHookForTesting(OpsKeyDialogHook hook) {
    Hook() = std::move(hook);
}
