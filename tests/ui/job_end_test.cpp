// The end of a job in the real window against the stand-in: the colours of
// the numbers' lines step by step, the closing message, dl.log, the
// temporary folder and the opening of the save folder; closing or destroying
// the window while the worker is in each of the states it can be in.
#include "client/fetch.h"
#include "engine/job/job.h"
#include "job_window_fixture.h"
#include "support/closed_port.h"
#include "support/path_checks.h"
#include "support/whole_file.h"
#include "ui/main_dlg.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

// Closing during a job must not wait for a stalled request (the stand-in
// holds one for two minutes) or a worker that waits for the window.
constexpr qint64 kEndsWithinMs = 10000;

} // namespace

// Where the worker is when the user closes the window.
enum class WorkerAt {
    StalledRequest, // inside a request that gets no answer
    SlowRequest,    // inside a request that completes in its own time
    WindowCall,     // waiting for the GUI thread to carry out a window operation
    FailureBox,     // showing a failure message
};

Q_DECLARE_METATYPE(WorkerAt)

class JobEndTest : public JobWindowTest {
    Q_OBJECT

private slots:
    void threeNumbersColourTheirLinesStepByStep();
    void aMissingNumberBetweenTwoFound();
    void aCancelDuringTheFirstNumber();
    void aFailedSession_data();
    void aFailedSession();
    void twoJobsIntoOneFolder();
    void blankLinesAboveNumbers();
    void theWindowAfterAJob_data();
    void theWindowAfterAJob();
    void aDlLogThatCannotBeWritten();
    void closingDuringAJob_data();
    void closingDuringAJob();
    void destroyingTheWindowDuringAJob();

private:
    void VerifyIdle();
};

void JobEndTest::VerifyIdle() {
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Download"));
    QCOMPARE(m_dlg->m_progress->value(), m_dlg->m_progress->minimum());
    QVERIFY(m_dlg->m_staticStatus->text().isEmpty());
    QVERIFY(!m_dlg->m_pWorkerThread);
    QVERIFY(g_pJob == nullptr);
    QVERIFY(!g_bDownloading);
    QVERIFY(!g_bCancelRequested);
    QVERIFY(!g_bSessionFailed);
}

void JobEndTest::threeNumbersColourTheirLinesStepByStep() {
    // The last line has no line end.
    EnterJob(S("H09-123456\n2000-123456\n2500001"));
    QTextCursor before = m_dlg->m_editPatents->textCursor();
    before.setPosition(3);
    before.setPosition(7, QTextCursor::KeepAnchor);
    m_dlg->m_editPatents->setTextCursor(before);
    PressDownload();
    QVERIFY(WaitForJobEnd());

    // Before each notification, then after the last one.
    QCOMPARE(m_coloursBeforeEvent, (QStringList{S("- - -"), S("red - -"), S("green red -"),
                                                S("green green red"), S("green green green")}));
    QVERIFY(OnlyTextColourSet());
    // The colouring leaves the user's selection where it was.
    const QTextCursor selection = m_dlg->m_editPatents->textCursor();
    QCOMPARE(selection.selectionStart(), 3);
    QCOMPARE(selection.selectionEnd(), 7);

    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    const ShownBox& box = m_boxes.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, S("job_end_test"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner, m_dlg.get());
    QCOMPARE(DlLogLines(), (QStringList{S("H09-123456 Success"), S("2000-123456 Success"),
                                        S("2500001 Success")}));
    QCOMPARE(m_sandbox->ListFiles(), (std::vector<std::string>{"A_2000-123456.pdf", "A_2500001.pdf",
                                                               "A_H09-123456.pdf", "dl.log"}));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(Folder())});
}

void JobEndTest::aMissingNumberBetweenTwoFound() {
    // The window writes dl.log after its closing message, as its users know
    // it: not yet there while the failure or the closing message is shown.
    QStringList dlLogAtBox;
    m_answer = [&](QMessageBox&) {
        dlLogAtBox << (Exists(DlLogPath()) ? S("dl.log") : S("no dl.log"));
        return QMessageBox::Ok;
    };
    EnterJob(S("H09-123456\nX-MISSING\n2500001"));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(dlLogAtBox, (QStringList{S("no dl.log"), S("no dl.log")}));

    QCOMPARE(LineColours(), (QStringList{S("green"), S("red"), S("green")}));
    QCOMPARE(BoxTexts(), (QStringList{S("X-MISSING Failed to download, the patent doesn't exist."),
                                      S("Downloading finished.")}));
    // The worker's failure box is the standard one, shown by the GUI thread.
    const ShownBox& failure = m_boxes.first();
    QVERIFY(failure.onGuiThread);
    QCOMPARE(failure.icon, QMessageBox::Warning);
    QCOMPARE(failure.title, S("job_end_test"));
    QCOMPARE(failure.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(failure.owner, m_dlg.get());
    QCOMPARE(DlLogLines(),
             (QStringList{S("H09-123456 Success"), S("X-MISSING Failed"), S("2500001 Success")}));
    QCOMPARE(m_opened.size(), 1);
}

void JobEndTest::aCancelDuringTheFirstNumber() {
    EnterJob(S("X-PDF-SLOW\n2000-123456\n2500001"));
    // A colour that the user's line had before the job.
    QTextCursor line1(m_dlg->m_editPatents->document()->findBlockByNumber(1));
    line1.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    line1.mergeCharFormat(blue);

    PressDownload();
    QVERIFY(WaitForRequest("tjcontentdb.ipdl"));
    PressDownload(); // Cancel, answered OK
    QVERIFY(WaitForJobEnd());

    QCOMPARE(LineColours(), (QStringList{S("red"), S("#0000ff"), S("-")}));
    QCOMPARE(BoxTexts(), (QStringList{S("Confirm to cancel?"), S("Downloading cancelled.")}));
    QCOMPARE(DlLogLines(), QStringList{S("X-PDF-SLOW Cancelled")});
    QCOMPARE(m_opened.size(), 0);
    QCOMPARE(m_sandbox->ListFiles(), std::vector<std::string>{"dl.log"});
    VerifyIdle();
}

void JobEndTest::aFailedSession_data() {
    QTest::addColumn<QByteArray>("dlLogBefore"); // "-": none
    QTest::newRow("no dl.log yet") << QByteArray("-");
    QTest::newRow("dl.log of an earlier job") << QByteArray("2008-05-06 14:03:27 1 Success\r\n");
}

void JobEndTest::aFailedSession() {
    QFETCH(QByteArray, dlLogBefore);
    if (dlLogBefore != "-") {
        const std::string notWritten = WriteWholeFile(DlLogPath(), dlLogBefore.toStdString());
        QVERIFY2(notWritten.empty(), notWritten.c_str());
    }
    EnterJob(S("1\n2\n3"));
    const LoopbackPort closed = ClosedPort();
    QVERIFY2(closed.number != 0, closed.why.c_str());
    EnterProxy(S("127.0.0.1"), QString::number(closed.number));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(LineColours(), (QStringList{S("-"), S("-"), S("-")}));
    QCOMPARE(BoxTexts(), QStringList{S(" Failed to connect, please check the network.")});
    QCOMPARE(ReadWholeFile(DlLogPath()).value_or(std::string()),
             dlLogBefore == "-" ? std::string() : dlLogBefore.toStdString());
    QCOMPARE(m_opened.size(), 0);
    VerifyIdle();
}

void JobEndTest::twoJobsIntoOneFolder() {
    EnterJob(S("H09-123456\nX-MISSING"));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    m_dlg->m_editPatents->setPlainText(S("2500001"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(DlLogLines(),
             (QStringList{S("H09-123456 Success"), S("X-MISSING Failed"), S("2500001 Success")}));
    QCOMPARE(BoxTexts(), (QStringList{S("X-MISSING Failed to download, the patent doesn't exist."),
                                      S("Downloading finished."), S("Downloading finished.")}));
    QCOMPARE(m_opened.size(), 2);
}

void JobEndTest::blankLinesAboveNumbers() {
    EnterJob(S("\n \t\n  H09-123456 \t\n\n2000-123456\n"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    // Each number colours its own line, not the line of its position.
    QCOMPARE(m_coloursBeforeEvent.value(1), S("- - red - - -"));
    QCOMPARE(m_coloursBeforeEvent.value(2), S("- - green - red -"));
    QCOMPARE(LineColours(), (QStringList{S("-"), S("-"), S("green"), S("-"), S("green"), S("-")}));
    QCOMPARE(DlLogLines(), (QStringList{S("  H09-123456 Success"), S("2000-123456 Success")}));
    QVERIFY(QFile::exists(Folder() + S("/A_  H09-123456.pdf")));
}

void JobEndTest::theWindowAfterAJob_data() {
    QTest::addColumn<bool>("userTempFolder");
    QTest::newRow("no temp folder before") << false;
    QTest::newRow("the user's own temp folder") << true;
}

void JobEndTest::theWindowAfterAJob() {
    QFETCH(bool, userTempFolder);
    if (userTempFolder) {
        QVERIFY(::mkdir(m_sandbox->File("temp").c_str(), 0777) == 0);
        const std::string notWritten = WriteWholeFile(m_sandbox->File("temp/keep.txt"), "mine");
        QVERIFY2(notWritten.empty(), notWritten.c_str());
    }
    EnterJob(S("2000-123456"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    VerifyIdle();
    std::vector<std::string> files{"A_2000-123456.pdf", "dl.log"};
    if (userTempFolder) {
        files.insert(files.end(), {"temp/", "temp/keep.txt"});
    }
    QCOMPARE(m_sandbox->ListFiles(), files);

    // No job: the window closes without a question.
    const qsizetype boxes = m_boxes.size();
    m_dlg->close();
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(m_boxes.size(), boxes);
}

void JobEndTest::aDlLogThatCannotBeWritten() {
    // A folder where dl.log should be: the file cannot be opened.
    QVERIFY(::mkdir(DlLogPath().c_str(), 0777) == 0);
    EnterJob(S("2000-123456"));
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(), (QStringList{S("Downloading finished."),
                                      S("Failed to write the result log ") +
                                          QString::fromStdString(DlLogPath()) + S(".")}));
    // The steps after dl.log still ran.
    QCOMPARE(m_opened.size(), 1);
    VerifyIdle();

    // The next job writes its own lines only.
    QVERIFY(::rmdir(DlLogPath().c_str()) == 0);
    m_dlg->m_editPatents->setPlainText(S("2500001"));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(DlLogLines(), QStringList{S("2500001 Success")});
}

void JobEndTest::closingDuringAJob_data() {
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<WorkerAt>("workerAt");
    QTest::addColumn<bool>("escape"); // Escape instead of the close box
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("dlLog");

    const QString confirm = S("Confirm to close?");
    const QString cancelled = S("Downloading cancelled.");
    QTest::newRow("Cancel: the job goes on")
        << S("X-PDF-SLOW") << WorkerAt::SlowRequest << false << false
        << QStringList{confirm, S("Downloading finished.")} << QStringList{S("X-PDF-SLOW Success")};
    QTest::newRow("OK inside a stalled request")
        << S("2000-123456\nX-RESULT-SILENT\n2500001") << WorkerAt::StalledRequest << false << true
        << QStringList{confirm, cancelled}
        << QStringList{S("2000-123456 Success"), S("X-RESULT-SILENT Cancelled")};
    QTest::newRow("OK by Escape inside a stalled request")
        << S("X-RESULT-SILENT") << WorkerAt::StalledRequest << true << true
        << QStringList{confirm, cancelled} << QStringList{S("X-RESULT-SILENT Cancelled")};
    QTest::newRow("OK while the worker waits for the window")
        << S("1\n2\n3") << WorkerAt::WindowCall << false << true << QStringList{confirm, cancelled}
        << QStringList{S("1 Cancelled")};
    QTest::newRow("OK while a failure message is shown")
        << S("X-MISSING\n2000-123456") << WorkerAt::FailureBox << false << true
        << QStringList{S("X-MISSING Failed to download, the patent doesn't exist."), confirm,
                       cancelled}
        << QStringList{S("X-MISSING Failed"), S("2000-123456 Cancelled")};
}

void JobEndTest::closingDuringAJob() {
    QFETCH(QString, numbers);
    QFETCH(WorkerAt, workerAt);
    QFETCH(bool, escape);
    QFETCH(bool, answerOk);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, dlLog);

    QElapsedTimer closing;
    qint64 closedAfterMs = -1;
    const auto closeWindow = [&] {
        closing.start();
        if (escape) {
            QTest::keyClick(m_dlg.get(), Qt::Key_Escape);
        } else {
            m_dlg->windowHandle()->close();
        }
        closedAfterMs = closing.elapsed();
    };
    bool failureBoxClosedByTheWindow = false;
    bool sessionSeen = workerAt != WorkerAt::WindowCall;
    m_answer = [&](QMessageBox& box) {
        if (box.text() == S("Confirm to close?")) {
            if (workerAt == WorkerAt::WindowCall) {
                // The worker has opened the session by now and waits for this
                // thread to move the progress bar.
                sessionSeen =
                    QTest::qWaitFor([&] { return RequestsContaining("tjsogodb.ipdl") > 0; }, 10000);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            return answerOk ? QMessageBox::Ok : QMessageBox::Cancel;
        }
        if (workerAt == WorkerAt::FailureBox && box.text().startsWith(S("X-MISSING"))) {
            // Shown for real; the user closes the window behind it. Only
            // ending the job may close it: the safety timer fails the test.
            QTimer::singleShot(0, this, closeWindow);
            QTimer safety;
            safety.setSingleShot(true);
            connect(&safety, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Cancel); });
            safety.start(20000);
            failureBoxClosedByTheWindow = box.exec() == QMessageBox::Ok;
            return QMessageBox::Ok;
        }
        return QMessageBox::Ok;
    };

    EnterJob(numbers);
    PressDownload();
    switch (workerAt) {
    case WorkerAt::StalledRequest:
        QVERIFY(WaitForRequest("/NSAPITMP/WEB1/" +
                               QByteArray("A\nX-RESULT-SILENT").toHex().toStdString()));
        closeWindow();
        break;
    case WorkerAt::SlowRequest:
        QVERIFY(WaitForRequest("tjcontentdb.ipdl"));
        closeWindow();
        break;
    case WorkerAt::WindowCall:
        closeWindow(); // at once, before this thread has run any window operation
        break;
    case WorkerAt::FailureBox:
        QVERIFY(QTest::qWaitFor([&] { return closedAfterMs >= 0; }, 20000));
        QVERIFY(failureBoxClosedByTheWindow);
        break;
    }

    QVERIFY(sessionSeen);
    if (answerOk) {
        qInfo("the window closed %lld ms after the request", closedAfterMs);
        QVERIFY(closedAfterMs < kEndsWithinMs);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), static_cast<int>(QDialog::Rejected));
        VerifyIdle();
        QCOMPARE(m_opened.size(), 0);
        QCOMPARE(m_sandbox->ListFiles().back(), std::string("dl.log")); // no temp/ left
    } else {
        QVERIFY(m_dlg->isVisible());
        QVERIFY(g_bDownloading);
        QVERIFY(!g_bCancelRequested);
        QVERIFY(WaitForJobEnd());
        QCOMPARE(m_opened.size(), 1);
    }
    QCOMPARE(BoxTexts(), boxes);
    QCOMPARE(DlLogLines(), dlLog);
}

void JobEndTest::destroyingTheWindowDuringAJob() {
    EnterJob(S("X-RESULT-SILENT"));
    PressDownload();
    QVERIFY(
        WaitForRequest("/NSAPITMP/WEB1/" + QByteArray("A\nX-RESULT-SILENT").toHex().toStdString()));

    QElapsedTimer destroying;
    destroying.start();
    m_dlg.reset();
    qInfo("the window was destroyed after %lld ms", destroying.elapsed());
    QVERIFY(destroying.elapsed() < kEndsWithinMs);

    QVERIFY(g_pJob == nullptr);
    QVERIFY(!g_bDownloading);
    QVERIFY(!g_bCancelRequested);
    QCOMPARE(DlLogLines(), QStringList{S("X-RESULT-SILENT Cancelled")});
    QCOMPARE(m_opened.size(), 0);
}

QUILLMERE_JOB_WINDOW_TEST_MAIN(JobEndTest)
#include "job_end_test.moc"
