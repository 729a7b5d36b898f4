// The Download button of the real window against the stand-in: the refusals
// in their order, the job that a press builds and starts, and the cancel
// branch with its confirmation.
#include "client/fetch.h"
#include "data/kinds.h"
#include "engine/job/job.h"
#include "job_window_fixture.h"
#include "support/citation_lines.h"
#include "support/read_only_folder.h"
#include "support/whole_file.h"
#include "ui/drop_down_list.h"
#include "ui/main_dlg.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <sys/stat.h>

namespace {

// text with its ASCII digits, dots and colons in their full-width forms.
QString FullWidth(const QString& text) {
    QString wide;
    for (const QChar c : text) {
        // Printable ASCII from '!' to '~' has full-width twins in the same order from U+FF01, so
        // '1' (0x31) becomes 0x31 - 0x21 + 0xFF01 = U+FF11. A space lies outside the range and
        // stays as it is.
        wide += c.unicode() >= u'!' && c.unicode() <= u'~' ? QChar(c.unicode() - u'!' + 0xFF01) : c;
    }
    return wide;
}

// count numbers "N1" ... with a blank line after each.
QString NumbersWithBlankLines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) {
        text += S("N") + QString::number(i) + S("\n \t\n");
    }
    return text;
}

} // namespace

class DownloadCommandTest : public JobWindowTest {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void thirtyNumbersAreOneJob();
    void aLineIsReadUpTo1024Characters();
    void theLinesAsTheUserSeesThem();
    void aRelativeFolderIsOpenedAsAnAbsolutePath_data();
    void aRelativeFolderIsOpenedAsAnAbsolutePath();
    void whatAPressBuildsAndStarts_data();
    void whatAPressBuildsAndStarts();
    void cancelBranch_data();
    void cancelBranch();
    void okAfterTheJobHasEndedSetsNothing();
    void citationLines_data();
    void citationLines();
    void proxyFieldsTakeFullWidthText();
};

// The rows follow the order of the checks: count of numbers, empty box, empty folder field,
// missing folder, folder name outside ASCII, write permission, proxy fields. A change of that
// order shows up as another row's message. The first row, for example, has 31 numbers, no folder
// and no proxy, and must hear only about the numbers.
void DownloadCommandTest::refusals_data() {
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("folder"); // relative to the sandbox; "-" for an empty field
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");

    const QString japanese = S("\xE7\x89\xB9\xE8\xA8\xB1"); // two kanji, a folder that exists
    const QString proxyServer = S("127.0.0.1");
    const QString proxyPort = S("8080");
    // Each row also fails every later check, so the first failing one wins.
    QTest::newRow("a 31st number below blank lines")
        << NumbersWithBlankLines(31) << S("-") << QString() << QString() << S("Max tasks is 30!");
    QTest::newRow("an empty box") << QString() << S("-") << QString() << QString()
                                  << S("Please input patents.");
    QTest::newRow("blank lines only")
        << S("\n   \n\t \n") << S("-") << QString() << QString() << S("Please input patents.");
    QTest::newRow("no save folder") << S("1") << S("-") << QString() << QString()
                                    << S("Please choose a path to keep documents.");
    QTest::newRow("a file, not a folder")
        << S("1") << S("a-file") << QString() << QString() << S("The path doesn't exist.");
    QTest::newRow("a missing folder")
        << S("1") << S("missing") << QString() << QString() << S("The path doesn't exist.");
    // Existence is checked before the characters of the name, so this name gets the message for a
    // missing folder. The next row's folder does exist and gets as far as the check for English.
    QTest::newRow("a missing folder outside ASCII")
        << S("1") << (japanese + S("-missing")) << QString() << QString()
        << S("The path doesn't exist.");
    QTest::newRow("a folder outside ASCII") << S("1") << japanese << QString() << QString()
                                            << S("Please make sure the path is in English!");
    QTest::newRow("a read-only folder")
        << S("1") << S("read-only") << proxyServer << QString() << S("The path isn't writable.");
    // The empty folder column stands for the sandbox itself, which exists and is writable, so only
    // the half-filled proxy is left to refuse.
    QTest::newRow("proxy without port") << S("1") << QString() << proxyServer << QString()
                                        << S("Please input server IP and server port.");
    QTest::newRow("proxy without server") << S("1") << QString() << QString() << proxyPort
                                          << S("Please input server IP and server port.");
}

void DownloadCommandTest::refusals() {
    QFETCH(QString, numbers);
    QFETCH(QString, folder);
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, message);
    const std::string notWritten = WriteWholeFile(m_sandbox->File("a-file"), "x");
    QVERIFY2(notWritten.empty(), notWritten.c_str());
    // The same UTF-8 bytes as the folder name in the data rows. It is made for every row, as are
    // the file and the read-only folder, so all rows start from the same sandbox.
    QVERIFY(::mkdir(m_sandbox->File("\xE7\x89\xB9\xE8\xA8\xB1").c_str(), 0777) == 0);
    // Lives until the slot returns, so its destructor gives the permission back before the sandbox
    // is removed. Only the row that needs the folder is skipped when it cannot be made.
    const ReadOnlyFolder readOnly(m_sandbox->File("read-only"));
    if (folder == S("read-only") && !readOnly.Made()) {
        QSKIP(readOnly.Why().c_str());
    }
    // Taken after the preparations, so that the comparison at the end shows only what the press
    // changed.
    const auto before = m_sandbox->ListFiles();

    m_dlg->m_editPatents->setPlainText(numbers);
    m_dlg->m_editSaveFolder->setText(folder == S("-") ? QString() : Folder() + S("/") + folder);
    EnterProxy(server, port);
    PressDownload();

    // Comparing the whole list also shows that no second box followed the first refusal.
    QCOMPARE(BoxTexts(), QStringList{message});
    const ShownBox& box = m_boxes.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, S("download_command_test"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner, m_dlg.get());

    // Nothing started, nothing changed but the proxy settings taken over.
    QVERIFY(!g_bDownloading);
    QVERIFY(g_pJob == nullptr);
    QVERIFY(!m_dlg->m_pWorkerThread);
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Download"));
    QVERIFY(m_dlg->m_staticStatus->text().isEmpty());
    QCOMPARE(m_dlg->m_editPatents->toPlainText(), numbers);
    // One "-" per line of the box: a refused press colours no line.
    QCOMPARE(LineColours(), QStringList(m_dlg->m_editPatents->document()->blockCount(), S("-")));
    QVERIFY(m_dlg->m_bUseProxy);
    // The dialog's proxy members follow the fields even when the press is refused, half-filled
    // ones included.
    QCOMPARE(m_dlg->m_strProxyServer, server.toStdString());
    QCOMPARE(m_dlg->m_strProxyPort, port.toStdString());
    QCOMPARE(m_sandbox->ListFiles(), before);
    // Gives a request that was started by mistake time to reach the log before the count is taken
    // as zero.
    QTest::qWait(50);
    QCOMPARE(m_standin->Requests().size(), std::size_t{0});
}

void DownloadCommandTest::thirtyNumbersAreOneJob() {
    // One number and 29 more make exactly the 30 allowed, although the text has about twice as
    // many lines: blank ones do not count.
    EnterJob(S("\n  H09-123456 \t \n") + NumbersWithBlankLines(29));
    PressDownload();

    QVERIFY(g_pJob != nullptr);
    // White space after a number is dropped, but the two spaces before it stay, in the job as in
    // dl.log.
    std::vector<std::string> numbers{"  H09-123456"};
    std::vector<int> lines{1};
    for (int i = 1; i <= 29; ++i) {
        numbers.push_back("N" + std::to_string(i));
        lines.push_back(2 * i);
    }
    QCOMPARE(g_pJob->m_arrNumbers, numbers);
    QCOMPARE(g_pJob->m_arrNumberLines, lines);

    QVERIFY(WaitForJobEnd());
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    const QStringList logLines = DlLogLines();
    QCOMPARE(logLines.size(), 30);
    QCOMPARE(logLines.first(), S("  H09-123456 Success"));
    QCOMPARE(logLines.last(), S("N29 Success"));
}

void DownloadCommandTest::aLineIsReadUpTo1024Characters() {
    const QString accented = QString(1020, QChar(0xE9)); // two bytes each in UTF-8
    const QString emoji = S("\xF0\x9F\x98\x80");         // two UTF-16 units
    // The first line has 1020 + 8 = 1028 characters and is cut after "abcd", which makes 2044
    // bytes of UTF-8. In the second the emoji is character 1024 although it takes UTF-16 units
    // 1024 and 1025, so it has to stay whole while "tail" goes.
    EnterJob(accented + S("abcdefgh\n") + QString(1023, QLatin1Char('x')) + emoji + S("tail"));
    PressDownload();

    QVERIFY(g_pJob != nullptr);
    // Characters, not bytes or UTF-16 units.
    QCOMPARE(g_pJob->m_arrNumbers,
             (std::vector<std::string>{(accented + S("abcd")).toStdString(),
                                       std::string(1023, 'x') + emoji.toStdString()}));
    QVERIFY(WaitForJobEnd());
    QCOMPARE(DlLogLines().size(), 2);
}

void DownloadCommandTest::theLinesAsTheUserSeesThem() {
    // As pasted: a line separator inside the first paragraph, a line of
    // white space of other scripts, a full-width number with an ideographic
    // space after it.
    const QString typed =
        S("X-MISSING\u2028"
          "2000-12\n\u00A0\u3000\n"
          "\uFF12\uFF10\uFF10\uFF10\uFF0D\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\u3000");
    EnterJob(typed);
    // U+2028 breaks a line without starting a new block, so the editor has three blocks where the
    // user sees four lines.
    QCOMPARE(m_dlg->m_editPatents->document()->blockCount(), 3);
    PressDownload();

    QVERIFY(g_pJob != nullptr);
    QCOMPARE(g_pJob->m_arrNumbers,
             (std::vector<std::string>{"X-MISSING", "2000-12", "2000-123456"}));
    QCOMPARE(g_pJob->m_arrNumberLines, (std::vector<int>{0, 1, 3}));
    QVERIFY(WaitForJobEnd());

    // The box keeps what the user typed; each line has its own colour.
    QCOMPARE(m_dlg->m_editPatents->document()->toRawText(),
             QString(typed).replace(S("\n"), S("\u2029")));
    // The first two colours lie within one block, so a result has to be painted on its own line
    // and not on the whole paragraph.
    QCOMPARE(LineColours(), (QStringList{S("red"), S("green"), S("-"), S("green")}));
    // The service, the files and dl.log see the folded numbers.
    QCOMPARE(RequestsContaining("N2001=2000-123456&"), 1);
    QVERIFY(QFile::exists(Folder() + S("/A_2000-12.pdf")));
    QVERIFY(QFile::exists(Folder() + S("/A_2000-123456.pdf")));
    QCOMPARE(DlLogLines(),
             (QStringList{S("X-MISSING Failed"), S("2000-12 Success"), S("2000-123456 Success")}));
}

// "." adds nothing to the current folder's path, while a separator typed at the end is kept in the
// address that is opened.
void DownloadCommandTest::aRelativeFolderIsOpenedAsAnAbsolutePath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // after the path of the current folder
    QTest::newRow("the current folder") << S(".") << QString();
    QTest::newRow("a folder below it") << S("Patents") << S("/Patents");
    QTest::newRow("with a separator after it") << S("Patents/") << S("/Patents/");
}

void DownloadCommandTest::aRelativeFolderIsOpenedAsAnAbsolutePath() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    // An absolute path, so the file checks below still find the folder after the current one has
    // been switched back.
    const QString saved = Folder() + S("/") + typed;
    QVERIFY(QDir().mkpath(Folder() + S("/Patents")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Folder()));
    EnterJob(S("2000-123456"));
    m_dlg->m_editSaveFolder->setText(typed);
    PressDownload();
    QVERIFY(g_pJob != nullptr);
    // The job keeps the folder as typed; only the address opened at the end is made absolute.
    QCOMPARE(g_pJob->m_strSaveFolder, typed.toStdString());
    // Kept in a variable because a failing QVERIFY leaves the slot at once, and the current
    // folder, which the whole process shares, has to be put back first.
    const bool ended = WaitForJobEnd();
    QDir::setCurrent(before);
    QVERIFY(ended);

    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(Folder() + opened)});
    QVERIFY(QFile::exists(saved + S("/A_2000-123456.pdf")));
    QFile log(saved + S("/dl.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Only the end is compared, because the line begins with a time stamp that differs from run to
    // run.
    QVERIFY(log.readAll().endsWith(" 2000-123456 Success\r\n"));
}

void DownloadCommandTest::whatAPressBuildsAndStarts_data() {
    QTest::addColumn<bool>("useProxy");
    QTest::addColumn<QString>("folderEnd"); // appended to the sandbox's path
    QTest::addColumn<int>("kindRow");
    QTest::addColumn<QString>("kindCode");
    // The two rows pair different kinds with their codes, row 10 with U and row 0 with A, so a job
    // that ignored the selection would fail one of them.
    QTest::newRow("through the proxy") << true << QString() << 10 << S("U");
    QTest::newRow("system settings, folder ending in a separator")
        << false << S("/") << 0 << S("A");
}

void DownloadCommandTest::whatAPressBuildsAndStarts() {
    QFETCH(bool, useProxy);
    QFETCH(QString, folderEnd);
    QFETCH(int, kindRow);
    QFETCH(QString, kindCode);
    EnterJob(S("2000-123456"));
    const QString folder = Folder() + folderEnd;
    m_dlg->m_editSaveFolder->setText(folder);
    m_dlg->m_comboType->setCurrentIndex(kindRow);
    const QByteArray environmentProxy = qgetenv("http_proxy");
    if (!useProxy) {
        // The boxes keep their text, but the job must not use it.
        QTest::mouseClick(m_dlg->findChild<QCheckBox*>(S("IDC_USE_PROXY")), Qt::LeftButton);
        qputenv("http_proxy", QByteArray::fromStdString(m_standin->ProxyUrl()));
    }

    PressDownload();

    // As the command left it, before the worker's first update has run.
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Cancel"));
    QCOMPARE(m_dlg->m_staticStatus->text(), S("Downloading......"));
    QCOMPARE(m_dlg->m_staticStatus->accessibleDescription(), S("Downloading......"));
    QCOMPARE(m_dlg->m_progress->minimum(), 1);
    QCOMPARE(m_dlg->m_progress->maximum(), 100);
    // The bar has to start at its minimum, which is 1 and not 0.
    QCOMPARE(m_dlg->m_progress->value(), m_dlg->m_progress->minimum());
    QVERIFY(g_bDownloading);
    QVERIFY(!g_bCancelRequested);
    QVERIFY(m_dlg->m_pWorkerThread);
    QVERIFY(g_pJob != nullptr);
    const DownloadJob& job = *g_pJob;
    QVERIFY(job.m_hWndNotify != nullptr);
    QVERIFY(job.m_pStatusWnd != nullptr);
    QVERIFY(job.m_pProgressCtrl != nullptr);
    QCOMPARE(job.m_strKindCode, kindCode.toStdString());
    QCOMPARE(job.m_arrNumbers, std::vector<std::string>{"2000-123456"});
    QCOMPARE(job.m_strSaveFolder, folder.toStdString());
    // "/temp/" is appended as it is, so the row whose folder ends in a separator expects
    // "//temp/".
    QCOMPARE(job.m_strTempFolder, folder.toStdString() + "/temp/");
    // Without the proxy the string has to be empty although the fields still hold text; the access
    // type is then 0 instead of 3.
    QCOMPARE(job.m_strProxy, useProxy ? m_standin->ProxyList() : std::string());
    QCOMPARE(job.m_nAccessType, useProxy ? 3 : 0);

    const bool ended = WaitForJobEnd();
    // Restored before QVERIFY(ended), which would leave the slot on a failure and let later slots
    // run with the changed environment.
    qputenv("http_proxy", environmentProxy);
    QVERIFY(ended);
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    QCOMPARE(DlLogLines(), QStringList{S("2000-123456 Success")});
    QVERIFY(QFile::exists(Folder() + S("/") + kindCode + S("_2000-123456.pdf")));
    // The folder is opened as typed, with its separator at the end if it had one.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

void DownloadCommandTest::cancelBranch_data() {
    QTest::addColumn<bool>("answerOk");
    QTest::newRow("Cancel") << false;
    QTest::newRow("OK") << true;
}

void DownloadCommandTest::cancelBranch() {
    QFETCH(bool, answerOk);
    // The slow number keeps the job busy while the question is open. The second number shows
    // whether the job went on: it is requested after Cancel and must not be after OK.
    EnterJob(S("X-PDF-SLOW\n2000-123456"));
    PressDownload();
    // Makes sure the worker is already on the first number, so that the second press meets a
    // running job.
    QVERIFY(WaitForRequest("tjcontentdb.ipdl"));

    // The handler sees every box, also the one that reports the end of the job, so it chooses by
    // text and answers the others with OK.
    m_answer = [answerOk](QMessageBox& box) {
        if (box.text() == S("Confirm to cancel?")) {
            return answerOk ? QMessageBox::Ok : QMessageBox::Cancel;
        }
        return QMessageBox::Ok;
    };
    PressDownload();

    QCOMPARE(BoxTexts(), QStringList{S("Confirm to cancel?")});
    const ShownBox& box = m_boxes.first();
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.title, QString());
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.owner, m_dlg.get());
    // The job goes on until the worker notices.
    QCOMPARE(g_bCancelRequested.load(), answerOk);
    // The answer only sets a flag. The button and g_bDownloading change when the worker has ended,
    // so both still show a running job here.
    QVERIFY(g_bDownloading);
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Cancel"));

    QVERIFY(WaitForJobEnd());
    if (answerOk) {
        // After OK the number in progress is logged as cancelled, the one after it is neither
        // requested nor logged, and the folder is not opened.
        QCOMPARE(BoxTexts(), (QStringList{S("Confirm to cancel?"), S("Downloading cancelled.")}));
        QCOMPARE(DlLogLines(), QStringList{S("X-PDF-SLOW Cancelled")});
        QCOMPARE(m_opened.size(), 0);
        QCOMPARE(RequestsContaining("N2001=2000-123456"), 0);
    } else {
        QCOMPARE(BoxTexts(), (QStringList{S("Confirm to cancel?"), S("Downloading finished.")}));
        // After the answer Cancel the job runs as if nobody had asked: both numbers succeed and
        // the folder opens once.
        QCOMPARE(DlLogLines(), (QStringList{S("X-PDF-SLOW Success"), S("2000-123456 Success")}));
        QCOMPARE(m_opened.size(), 1);
    }
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Download"));
}

void DownloadCommandTest::okAfterTheJobHasEndedSetsNothing() {
    EnterJob(S("2000-123456"));
    bool endedWhileOpen = false;
    // Runs inside the second press, while its question is still open. Waiting here lets the job's
    // end be handled before OK is returned, so the command goes on with a job that no longer
    // exists.
    m_answer = [&endedWhileOpen](QMessageBox& box) {
        if (box.text() == S("Confirm to cancel?")) {
            // The user reads the question while the window goes on handling
            // the job's notifications, and the job ends meanwhile.
            endedWhileOpen = WaitForJobEnd();
        }
        return QMessageBox::Ok;
    };
    PressDownload();
    PressDownload(); // still running: the cancel branch

    QVERIFY(endedWhileOpen);
    // An OK that comes too late must leave the flag clear, or the next job would begin with a
    // cancel request.
    QVERIFY(!g_bCancelRequested);
    QCOMPARE(BoxTexts(), (QStringList{S("Confirm to cancel?"), S("Downloading finished.")}));
    QCOMPARE(m_opened.size(), 1);

    // The next job starts with the flag clear and runs to its end.
    m_answer = [](QMessageBox&) { return QMessageBox::Ok; };
    m_dlg->m_editPatents->setPlainText(S("2500001"));
    PressDownload();
    QVERIFY(!g_bCancelRequested);
    QVERIFY(WaitForJobEnd());
    // dl.log is kept from job to job, so it holds the line of the first job and then that of the
    // second.
    QCOMPARE(DlLogLines(), (QStringList{S("2000-123456 Success"), S("2500001 Success")}));
    QCOMPARE(m_opened.size(), 2);
}

void DownloadCommandTest::citationLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kindRow");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("refusal");
    // The rows come from the shared table. An entry with an empty refusal expects a download under
    // its number; any other expects the refusal as the box's text.
    for (const auto& [line, kindRow, number, refusal] : kCitationLines) {
        // The name holds both the line and the kind's row, so a failure points to one entry of the
        // table.
        QTest::addRow("%s, row %d", line, static_cast<int>(kindRow))
            << S(line) << static_cast<int>(kindRow) << S(number) << S(refusal);
    }
}

// Each line of the table of citations as the one line of a job: the number
// it cites is the job's everywhere, or one box refuses it before any request.
void DownloadCommandTest::citationLines() {
    QFETCH(QString, line);
    QFETCH(int, kindRow);
    QFETCH(QString, number);
    QFETCH(QString, refusal);
    EnterJob(line);
    // Set before the press, because the result for a line depends on the selected kind as well as
    // on its text.
    m_dlg->m_comboType->setCurrentIndex(kindRow);

    PressDownload();

    if (!refusal.isEmpty()) {
        // The message counts lines from 1, while m_arrNumberLines counts them from 0.
        QCOMPARE(BoxTexts(), QStringList{S("Line 1: ") + refusal});
        QVERIFY(!g_bDownloading);
        // A refused line leaves the folder empty: no dl.log and no temp folder.
        QCOMPARE(m_sandbox->ListFiles(), std::vector<std::string>{});
        QTest::qWait(50);
        QCOMPARE(m_standin->Requests().size(), std::size_t{0});
        return;
    }
    QVERIFY(WaitForJobEnd());
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    QCOMPARE(DlLogLines(), QStringList{number + S(" Success")});
    // The "&" ends the match, so a longer number that begins with the same digits is not counted.
    // The number must be asked for exactly once.
    QCOMPARE(RequestsContaining("N2001=" + number.toStdString() + "&"), 1);
    // The combo box row is also the index into the codes, so row 0 with 2000-123456 gives
    // A_2000-123456.pdf. at() throws for a row beyond the table instead of reading past it.
    const QString code = QString::fromUtf8(g_strKindCodes.at(static_cast<std::size_t>(kindRow)));
    QVERIFY(QFile::exists(Folder() + S("/") + code + S("_") + number + S(".pdf")));
}

// The proxy's address and port as a Japanese keyboard types them in
// full-width mode reach the job as ASCII, and the port box shows a port of
// five full-width digits whole.
void DownloadCommandTest::proxyFieldsTakeFullWidthText() {
    EnterJob(S("2000-123456"));
    const QString port = QString::number(m_standin->Port());
    // Entered after EnterJob, so that these full-width values are the ones the press reads.
    EnterProxy(FullWidth(S("127.0.0.1")), FullWidth(port));

    PressDownload();

    QVERIFY(g_pJob != nullptr);
    // ProxyList() is plain ASCII, so equality shows that digits and dots were folded before the
    // job was built.
    QCOMPARE(g_pJob->m_strProxy, m_standin->ProxyList());
    QVERIFY(WaitForJobEnd());
    QCOMPARE(BoxTexts(), QStringList{S("Downloading finished.")});
    QCOMPARE(DlLogLines(), QStringList{S("2000-123456 Success")});

    auto* portBox = m_dlg->findChild<QLineEdit*>(S("IDC_PROXY_PORT"));
    // The highest port number, as five full-width digits, which take more room than ASCII ones.
    portBox->setText(FullWidth(S("65535")));
    // Moves the cursor to the end without selecting. A box too narrow for the text would scroll
    // here and push the first digit out of view.
    portBox->end(false);
    // Scrolled to its end, the box still shows the first digit at its left.
    QCOMPARE(portBox->cursorPositionAt(QPoint(1, portBox->height() / 2)), 0);
}

// The test class is declared in a .cpp file, so moc's output has to be included after it to define
// what Q_OBJECT declares.
QUILLMERE_JOB_WINDOW_TEST_MAIN(DownloadCommandTest)
#include "download_command_test.moc"
