// The fixture of the tests that run jobs in the real window: the stand-in
// service for the suite; per test a sandbox save folder and a fresh main
// window, with the message boxes and the opening of the save folder answered
// through their seams; and readers for what the user sees afterwards.
#pragma once

#include "shown_box.h"
#include "support/scratch_folder.h"
#include "support/standin.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class CMainDlg;

class JobWindowTest : public QObject {
    Q_OBJECT

public:
    JobWindowTest();
    ~JobWindowTest() override;

protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Puts numbers into the numbers box and the sandbox into the save folder
    // field, and ticks the proxy with the stand-in's address.
    void EnterJob(const QString& numbers);
    void EnterProxy(const QString& server, const QString& port);
    void PressDownload();
    // Spins the event loop until no job runs; false after ms.
    static bool WaitForJobEnd(int ms = 30000);
    // Spins the event loop until the stand-in has seen a request whose
    // target holds part; false after ms.
    bool WaitForRequest(const std::string& part, int ms = 10000) const;
    int RequestsContaining(const std::string& part) const;

    // The text colour of each line of the numbers box as the user sees it
    // (line separators end one too): "-" none, "red", "green", or "mixed"
    // when the line's characters differ.
    QStringList LineColours() const;
    // Whether the numbers box's text carries no format but a text colour.
    bool OnlyTextColourSet() const;
    // The texts of the boxes shown so far.
    QStringList BoxTexts() const;

    QString Folder() const;
    std::string DlLogPath() const;
    // dl.log's lines without their time stamps and line ends (none when there
    // is no dl.log), then "<what>" for each fault of the text: a line without
    // a stamp, a stray line break, text after the last CR LF.
    QStringList DlLogLines() const;

    std::unique_ptr<StandinServer> m_standin;
    std::unique_ptr<ScratchFolder> m_sandbox;
    std::unique_ptr<CMainDlg> m_dlg;
    // Answers each box; every box is answered OK unless a test says else.
    std::function<QMessageBox::StandardButton(QMessageBox& box)> m_answer;
    QList<ShownBox> m_boxes;
    QList<QUrl> m_opened;
    // The line colours just before each notification reached the window, so
    // entry k + 1 is what notification k left.
    QStringList m_coloursBeforeEvent;
};

// The tests need libcurl up before any thread, as the program does.
#define QUILLMERE_JOB_WINDOW_TEST_MAIN(TestClass)                                                  \
    int main(int argc, char** argv) {                                                              \
        InitHttpClient();                                                                          \
        QApplication application(argc, argv);                                                      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
