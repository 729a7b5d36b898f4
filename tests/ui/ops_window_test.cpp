// The window with the EPO's Open Patent Services against the OPS stand-in
// (its base through QUILLMERE_OPS_URL): the Service list's row at start, the
// "EPO key" dialog where no Secret Service answers, and a number refused
// before any request with its line.
#include "client/fetch.h"
#include "engine/job/job.h"
#include "job_window_fixture.h"
#include "support/ops_standin.h"
#include "ui/drop_down_list.h"
#include "ui/main_dlg.h"
#include "ui/ops_key_dlg.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

class OpsWindowTest : public JobWindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aKeyFoundAtStartChoosesTheSecondService();
    void withoutSecretServiceTheDialogSaysSoAndTheTypedKeyServes();
    void aKindWithoutCounterpartIsRefusedWithItsLine();
    void aQuotaEndsTheJobAsACancelDoes();
    void aRefusedKeyAsksAgainWithTheReason();
    void aCoverPageIsNotedInTheClosingBox();

private:
    void EnterOpsJob(const QString& numbers);

    std::unique_ptr<OpsStandinServer> m_ops;
    int m_dialogs = 0;
};

void OpsWindowTest::initTestCase() {
    JobWindowTest::initTestCase();
    m_ops = std::make_unique<OpsStandinServer>();
    qputenv("QUILLMERE_OPS_URL", QByteArray::fromStdString(m_ops->BaseUrl()));
    // The stand-in directly, whatever proxy the environment names.
    qputenv("no_proxy", "127.0.0.1");
}

void OpsWindowTest::cleanupTestCase() {
    qunsetenv("QUILLMERE_OPS_URL");
    m_ops.reset();
    JobWindowTest::cleanupTestCase();
}

void OpsWindowTest::init() {
    JobWindowTest::init();
    m_ops->ClearRequests();
    m_dialogs = 0;
    // A dialog that no test expects is cancelled, and counted.
    SetOpsKeyDialogHookForTesting([this](COpsKeyDlg&) {
        ++m_dialogs;
        return false;
    });
}

void OpsWindowTest::cleanup() {
    SetOpsKeyDialogHookForTesting({});
    qunsetenv("QUILLMERE_OPS_KEY");
    qunsetenv("QUILLMERE_OPS_SECRET");
    JobWindowTest::cleanup();
}

void OpsWindowTest::EnterOpsJob(const QString& numbers) {
    m_dlg->m_editPatents->setPlainText(numbers);
    m_dlg->m_editSaveFolder->setText(Folder());
    m_dlg->m_comboService->setCurrentIndex(kOpsRow);
}

void OpsWindowTest::aKeyFoundAtStartChoosesTheSecondService() {
    QCOMPARE(m_dlg->m_comboService->currentIndex(), kFirstServiceRow);
    qputenv("QUILLMERE_OPS_KEY", "standin-key");
    qputenv("QUILLMERE_OPS_SECRET", "standin-secret");
    const CMainDlg withKey;
    QCOMPARE(withKey.m_comboService->currentIndex(), kOpsRow);
}

void OpsWindowTest::withoutSecretServiceTheDialogSaysSoAndTheTypedKeyServes() {
    SetOpsKeyDialogHookForTesting([this](COpsKeyDlg& dialog) {
        ++m_dialogs;
        const auto* remember = dialog.findChild<QCheckBox*>(S("IDC_OPS_REMEMBER"));
        const auto* why = dialog.findChild<QLabel*>(S("IDC_OPS_NO_KEYRING"));
        const auto* portal = dialog.findChild<QLabel*>(S("IDC_OPS_PORTAL"));
        auto* key = dialog.findChild<QLineEdit*>(S("IDC_OPS_KEY"));
        auto* secret = dialog.findChild<QLineEdit*>(S("IDC_OPS_SECRET"));
        if (remember == nullptr || why == nullptr || portal == nullptr || key == nullptr ||
            secret == nullptr) {
            return false;
        }
        [&] {
            QCOMPARE(dialog.windowTitle(), S("EPO key"));
            QVERIFY(!remember->isEnabled());
            QVERIFY(!remember->isChecked());
            QCOMPARE(why->text(), S("The desktop's keyring cannot be used (no desktop session "
                                    "bus): the key serves this job only."));
            QVERIFY(portal->text().contains(S("https://developers.epo.org")));
            QCOMPARE(secret->echoMode(), QLineEdit::Password);
            QVERIFY(dialog.findChild<QPushButton*>(S("IDC_OPS_FORGET")) == nullptr);
        }();
        QTest::keyClicks(key, S("standin-key"));
        QTest::keyClicks(secret, S("standin-secret"));
        return true;
    });
    EnterOpsJob(S("2000-123456\n2099-000002"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(m_dialogs, 1);
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    QCOMPARE(DlLogLines(), (QStringList{S("2000-123456 Success"), S("2099-000002 Success")}));
    QVERIFY(QFile::exists(Folder() + S("/A_2000-123456.pdf")));
    QVERIFY(QFile::exists(Folder() + S("/A_2099-000002.pdf")));
    // The key served the job only: the next one asks again.
    m_boxes.clear();
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(m_dialogs, 2);
}

// No key anywhere, and still no dialog: the numbers are read first.
void OpsWindowTest::aKindWithoutCounterpartIsRefusedWithItsLine() {
    EnterOpsJob(S("\nEP1000000A1\n2000-123456"));
    m_dlg->m_comboType->setCurrentIndex(5); // N1, Journal of technical disclosure
    PressDownload();

    QCOMPARE(BoxTexts(),
             QStringList{S("Line 3: The kind N1 (Journal of technical disclosure) has no "
                           "counterpart at the EPO: choose another kind, or give the number "
                           "with its country and kind (JP2000123456A).")});
    QVERIFY(!g_bDownloading);
    QCOMPARE(m_dialogs, 0);
    QCOMPARE(m_ops->Requests().size(), std::size_t{0});
    QCOMPARE(m_sandbox->ListFiles(), std::vector<std::string>{});
}

// The weekly quota runs out at the second page of the first number: the
// numbers after it get no line, one box names the quota and when to try
// again, and the save folder is not opened.
void OpsWindowTest::aQuotaEndsTheJobAsACancelDoes() {
    qputenv("QUILLMERE_OPS_KEY", "standin-key");
    qputenv("QUILLMERE_OPS_SECRET", "standin-secret");
    EnterOpsJob(S("2099-000413\n2000-123456"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(),
             QStringList{S("2099-000413 Failed to download, the EPO's fair-use limit stopped the "
                           "job: the weekly quota (4 GB a week) (RegisteredQuotaPerWeek) is used "
                           "up; try again in a week.")});
    QCOMPARE(DlLogLines(), QStringList{S("2099-000413 Failed")});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Download"));
}

// The EPO refuses the key of the environment: its reason in a box, then the
// dialog again with that reason, and the key typed there serves the job,
// which starts again by itself.
void OpsWindowTest::aRefusedKeyAsksAgainWithTheReason() {
    qputenv("QUILLMERE_OPS_KEY", "standin-key");
    qputenv("QUILLMERE_OPS_SECRET", "wrong-secret");
    const QString reason = S("No access token from the EPO: the key or secret was refused "
                             "(ClientId is Invalid); check QUILLMERE_OPS_KEY and "
                             "QUILLMERE_OPS_SECRET.");
    QString shownReason;
    SetOpsKeyDialogHookForTesting([this, &shownReason](COpsKeyDlg& dialog) {
        ++m_dialogs;
        if (const auto* refusal = dialog.findChild<QLabel*>(S("IDC_OPS_REFUSAL"))) {
            shownReason = refusal->text();
        }
        QTest::keyClicks(dialog.findChild<QLineEdit*>(S("IDC_OPS_KEY")), S("standin-key"));
        QTest::keyClicks(dialog.findChild<QLineEdit*>(S("IDC_OPS_SECRET")), S("standin-secret"));
        return true;
    });
    EnterOpsJob(S("2099-000002"));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(shownReason, reason);
    // The job again, with the typed key.
    QTRY_VERIFY_WITH_TIMEOUT(g_bDownloading, 5000);
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(), (QStringList{reason, S("Downloading finished.")}));
    QCOMPARE(DlLogLines(), QStringList{S("2099-000002 Success")});
    QVERIFY(QFile::exists(Folder() + S("/A_2099-000002.pdf")));
    QCOMPARE(m_opened.size(), 1);
}

// A Euro-PCT cover page is saved as asked; where its text is goes with the
// closing message, no box of its own during the job, and a failed number's
// box comes and goes without it.
void OpsWindowTest::aCoverPageIsNotedInTheClosingBox() {
    qputenv("QUILLMERE_OPS_KEY", "standin-key");
    qputenv("QUILLMERE_OPS_SECRET", "standin-secret");
    EnterOpsJob(S("EP2643642A1\n2099-000404"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts().size(), 2);
    QVERIFY2(!BoxTexts().front().contains(S("WO2012070004A1")), qPrintable(BoxTexts().front()));
    QCOMPARE(BoxTexts().back(), S("Downloading finished.\n\nEP2643642A1: the EPO holds its text "
                                  "as WO2012070004A1 (22 pages)."));
    QCOMPARE(DlLogLines(), (QStringList{S("EP2643642A1 Success"), S("2099-000404 Failed")}));
    QVERIFY(QFile::exists(Folder() + S("/EP2643642A1.pdf")));
    // The next job starts without the notes of this one.
    m_boxes.clear();
    EnterOpsJob(S("2099-000002"));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
}

QUILLMERE_JOB_WINDOW_TEST_MAIN(OpsWindowTest)
#include "ops_window_test.moc"
