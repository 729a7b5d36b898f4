// Every message box of the real window shows its text as typed: a number
// that holds markup is never rendered as rich text.
#include "client/fetch.h"
#include "job_window_fixture.h"
#include "ui/main_dlg.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

class PlainTextBoxTest : public JobWindowTest {
    Q_OBJECT

private slots:
    void aNumberWithMarkupIsShownAsTyped();
};

namespace {

// What the user reads in a box: the text of its label and how the label
// takes it.
struct BoxLabel {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

} // namespace

void PlainTextBoxTest::aNumberWithMarkupIsShownAsTyped() {
    QList<BoxLabel> labels;
    m_answer = [&labels](QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>(S("qt_msgbox_label"));
        labels.append({label != nullptr ? label->text() : QString(),
                       label != nullptr ? label->textFormat() : Qt::AutoText});
        return QMessageBox::Ok;
    };
    // The first PDF request of this number is cut off: its failure box names it.
    const QString number = S("X-FLAKY-1-<b>X</b>");
    EnterJob(number);
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(), (QStringList{number + S(" Failed to download, please try again."),
                                      S("Downloading finished.")}));
    QCOMPARE(labels.size(), 2);
    for (const BoxLabel& label : labels) {
        QCOMPARE(label.format, Qt::PlainText);
    }
    QCOMPARE(labels.first().text, number + S(" Failed to download, please try again."));
}

QUILLMERE_JOB_WINDOW_TEST_MAIN(PlainTextBoxTest)
#include "plain_text_box_test.moc"
