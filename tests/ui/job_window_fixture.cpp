#include "job_window_fixture.h"

#include "client/fetch.h"
#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "support/closed_port.h"
#include "support/stamped_lines.h"
#include "support/whole_file.h"
#include "ui/job_events.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/open_folder.h"

#include <QtTest>
#include <QtWidgets>

// Defined here because the header only declares CMainDlg, and destroying its unique_ptr needs the
// complete type.
JobWindowTest::JobWindowTest() = default;
JobWindowTest::~JobWindowTest() = default;

void JobWindowTest::initTestCase() {
    SetApplicationNameFromExecutable();
    SetTraceSink({});
    m_standin = std::make_unique<StandinServer>();
    // A job without the proxy ticked uses the environment's proxy; one that
    // escapes the stand-in must fail here rather than leave the machine.
    const LoopbackPort closed = ClosedPort();
    // Number 0 means that no port was found, and the reason is reported instead of a proxy address
    // ending in ":0".
    QVERIFY2(closed.number != 0, closed.why.c_str());
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(closed.number));
    // libcurl reads both spellings, and a host listed in either would bypass the closed port.
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

void JobWindowTest::cleanupTestCase() {
    m_standin.reset();
}

void JobWindowTest::init() {
    m_sandbox = std::make_unique<ScratchFolder>();
    // The server outlives the tests, so without this RequestsContaining would count requests of
    // earlier ones.
    m_standin->ClearRequests();
    m_boxes.clear();
    m_opened.clear();
    m_coloursBeforeEvent.clear();
    m_answer = [](QMessageBox&) { return QMessageBox::Ok; };
    SetMessageBoxHookForTesting([this](QMessageBox& box) {
        m_boxes.append({box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
                        box.parentWidget(), QThread::currentThread() == qApp->thread()});
        // Looked up at each call, so a test can replace m_answer after init; the box is already
        // the last entry of m_boxes by then.
        return m_answer(box);
    });
    SetFolderOpenerHookForTesting([this](const QUrl& url) { m_opened.append(url); });

    m_dlg = std::make_unique<CMainDlg>();
    m_dlg->installEventFilter(this);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

void JobWindowTest::cleanup() {
    // Ends a job that a failed test left running, as the window must.
    m_dlg.reset();
    // The hooks capture the fixture and stay until the window is gone, so a box shown while it
    // closes is still recorded and answered.
    SetMessageBoxHookForTesting({});
    SetFolderOpenerHookForTesting({});
    // A failed check returns at once and skips the reset below; the next init then replaces the
    // old sandbox.
    QVERIFY(!g_bDownloading);
    QVERIFY(!g_bCancelRequested);
    QVERIFY(!g_bSessionFailed);
    QVERIFY(g_pJob == nullptr);
    QVERIFY(g_strResultLog.empty());
    m_sandbox.reset();
}

bool JobWindowTest::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dlg.get() &&
        (event->type() == kJobProgressEvent || event->type() == kJobFinishedEvent)) {
        m_coloursBeforeEvent << LineColours().join(QLatin1Char(' '));
    }
    // The filter runs before the window's own handler, and false lets the event go on to it.
    return false;
}

void JobWindowTest::EnterJob(const QString& numbers) {
    m_dlg->m_editPatents->setPlainText(numbers);
    m_dlg->m_editSaveFolder->setText(Folder());
    EnterProxy(QStringLiteral("127.0.0.1"), QString::number(m_standin->Port()));
}

void JobWindowTest::EnterProxy(const QString& server, const QString& port) {
    auto* useProxy = m_dlg->findChild<QCheckBox*>(QStringLiteral("IDC_USE_PROXY"));
    // A click toggles the box, so a second call, such as one after EnterJob, must not click again.
    if (!useProxy->isChecked()) {
        QTest::mouseClick(useProxy, Qt::LeftButton);
    }
    m_dlg->findChild<QLineEdit*>(QStringLiteral("IDC_PROXY_SERVER"))->setText(server);
    m_dlg->findChild<QLineEdit*>(QStringLiteral("IDC_PROXY_PORT"))->setText(port);
}

void JobWindowTest::PressDownload() {
    QTest::mouseClick(m_dlg->m_btnDownload, Qt::LeftButton);
}

bool JobWindowTest::WaitForJobEnd(int ms) {
    // Also true at once if no job ever started.
    return QTest::qWaitFor([] { return !g_bDownloading && g_pJob == nullptr; }, ms);
}

bool JobWindowTest::WaitForRequest(const std::string& part, int ms) const {
    return QTest::qWaitFor([&] { return RequestsContaining(part) > 0; }, ms);
}

int JobWindowTest::RequestsContaining(const std::string& part) const {
    int count = 0;
    for (const RequestRecord& request : m_standin->Requests()) {
        count += request.target.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

QStringList JobWindowTest::LineColours() const {
    QStringList colours;
    QStringList seen; // the colours of the line read so far
    const auto endLine = [&colours, &seen] {
        colours << (seen.isEmpty()     ? QStringLiteral("-")
                    : seen.size() == 1 ? seen.first()
                                       : QStringLiteral("mixed"));
        seen.clear();
    };
    const QTextDocument& document = *m_dlg->m_editPatents->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString name = QStringLiteral("-");
            // Text without the property would otherwise read as the default brush's black.
            if (format.hasProperty(QTextFormat::ForegroundBrush)) {
                const QColor colour = format.foreground().color();
                name = colour == QColor(255, 0, 0)   ? QStringLiteral("red")
                       : colour == QColor(0, 255, 0) ? QStringLiteral("green")
                                                     : colour.name();
            }
            // A fragment is a run of one format and may span a line separator: "11", separator,
            // "12", all red, gives "red", "red".
            for (const QChar ch : it.fragment().text()) {
                if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
                    endLine();
                } else if (!seen.contains(name)) {
                    seen << name;
                }
            }
        }
        // A block's last line has no separator; an empty block adds "-".
        endLine();
    }
    return colours;
}

bool JobWindowTest::OnlyTextColourSet() const {
    const QTextDocument& document = *m_dlg->m_editPatents->document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QMap<int, QVariant> properties = it.fragment().charFormat().properties();
            // An empty box has no fragments and so passes.
            for (auto property = properties.keyBegin(); property != properties.keyEnd();
                 ++property) {
                if (*property != QTextFormat::ForegroundBrush) {
                    return false;
                }
            }
        }
    }
    return true;
}

QStringList JobWindowTest::BoxTexts() const {
    QStringList texts;
    for (const ShownBox& box : m_boxes) {
        texts << box.text;
    }
    return texts;
}

QString JobWindowTest::Folder() const {
    return QString::fromStdString(m_sandbox->Path());
}

std::string JobWindowTest::DlLogPath() const {
    return m_sandbox->File("dl.log");
}

QStringList JobWindowTest::DlLogLines() const {
    const StampedLines log = SplitStampedLines(ReadWholeFile(DlLogPath()).value_or(std::string()));
    QStringList lines;
    for (const std::string& text : log.texts) {
        lines << QString::fromStdString(text);
    }
    // After the lines, so that the comparison that reads them shows it.
    for (const std::string& fault : log.faults) {
        lines << QStringLiteral("<%1>").arg(QString::fromStdString(fault));
    }
    return lines;
}
