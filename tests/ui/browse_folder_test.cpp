// The "Browse..." button of the real window, with the picker and the message
// box answered through their seams: a folder outside 7-bit ASCII is refused
// and the picker comes back, a cancel leaves the field alone.
#include "shown_box.h"
#include "ui/browse_folder.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// Each case gets its own window, while the hooks record into members of this one object what the
// button's handler asked for. A case queues answers in m_picks, clicks, then compares the records.
class BrowseFolderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void browse_data();
    void browse();
    void refusalIsTheStandardMessageBox();

private:
    std::unique_ptr<CMainDlg> m_dlg;
    QStringList m_picks; // what the picker answers, in turn
    int m_nPickerCalls = 0;
    QStringList m_pickerTitles;
    QList<QWidget*> m_pickerOwners;
    QList<ShownBox> m_boxes;
};

void BrowseFolderTest::initTestCase() {
    // Runs once, before the first window; refusalIsTheStandardMessageBox compares the box title
    // with this name.
    SetApplicationNameFromExecutable();
}

// Runs before each data row. The test object lives through all rows, so the records of the row
// before must be cleared here.
void BrowseFolderTest::init() {
    m_picks.clear();
    m_nPickerCalls = 0;
    m_pickerTitles.clear();
    m_pickerOwners.clear();
    m_boxes.clear();
    SetFolderPickerHookForTesting([this](QWidget* owner, const QString& title) {
        ++m_nPickerCalls;
        m_pickerTitles << title;
        m_pickerOwners << owner;
        // A picker that is asked more often than the case foresees cancels.
        return m_picks.isEmpty() ? QString() : m_picks.takeFirst();
    });
    SetMessageBoxHookForTesting([this](QMessageBox& box) {
        // The box is not shown. Its properties are copied out now because the reference is only
        // good during the call.
        m_boxes.append(
            {box.text(), box.windowTitle(), box.icon(), box.standardButtons(), box.parentWidget()});
        return QMessageBox::Ok;
    });
    m_dlg = std::make_unique<CMainDlg>();
    m_dlg->show();
}

// The window goes first, while the hooks are still in place. They capture this object, so they are
// then replaced by empty ones and cannot outlive it.
void BrowseFolderTest::cleanup() {
    m_dlg.reset();
    SetFolderPickerHookForTesting({});
    SetMessageBoxHookForTesting({});
}

void BrowseFolderTest::browse_data() {
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("field"); // empty: the field keeps the current directory
    QTest::addColumn<int>("refusals");

    const QString japanese = S("/tmp/\xE7\x89\xB9\xE8\xA8\xB1"); // two kanji
    // One letter outside ASCII, in the last part of the path, is enough for a refusal.
    const QString accented = S("/home/user/Dokumente/M\xC3\xBCller");
    QTest::newRow("cancel") << QStringList{QString()} << QString() << 0;
    QTest::newRow("ASCII folder") << QStringList{S("/tmp/patents")} << S("/tmp/patents") << 0;
    QTest::newRow("folder with a blank")
        << QStringList{S("/tmp/my patents")} << S("/tmp/my patents") << 0;
    QTest::newRow("Japanese, then ASCII")
        << QStringList{japanese, S("/tmp/patents")} << S("/tmp/patents") << 1;
    QTest::newRow("Japanese, then cancel") << QStringList{japanese, QString()} << QString() << 1;
    // Three picks: the first two each bring a message box and a new picker, the third is accepted.
    // That makes three picker calls, two boxes and /srv/pdf in the field.
    QTest::newRow("two refusals, then ASCII")
        << QStringList{japanese, accented, S("/srv/pdf")} << S("/srv/pdf") << 2;
}

void BrowseFolderTest::browse() {
    QFETCH(QStringList, picks);
    QFETCH(QString, field);
    QFETCH(int, refusals);
    m_picks = picks;
    const QString before = m_dlg->m_editSaveFolder->text();

    QTest::mouseClick(m_dlg->findChild<QPushButton*>(S("IDC_BROWSE")), Qt::LeftButton);

    QCOMPARE(m_dlg->m_editSaveFolder->text(), field.isEmpty() ? before : field);
    // Equal counts show that the picker came back after each refusal and stopped after an accepted
    // folder or a cancel. One call too many would get the hook's cancel and still be counted.
    QCOMPARE(m_nPickerCalls, static_cast<int>(picks.size()));
    QCOMPARE(m_pickerTitles, QStringList(m_nPickerCalls, S("Choose a path to save documents.")));
    // The list constructor repeats its value, so this checks the owner of every call, not just the
    // first.
    QCOMPARE(m_pickerOwners, QList<QWidget*>(m_nPickerCalls, m_dlg.get()));
    QCOMPARE(m_boxes.size(), refusals);
    for (const ShownBox& box : m_boxes) {
        QCOMPARE(box.text, S("Please make sure the path is in English!"));
    }
}

void BrowseFolderTest::refusalIsTheStandardMessageBox() {
    // The second, empty pick cancels; it ends the round of picker and refusal after one box.
    m_picks = {S("/tmp/\xE7\x89\xB9\xE8\xA8\xB1"), QString()};
    QTest::mouseClick(m_dlg->findChild<QPushButton*>(S("IDC_BROWSE")), Qt::LeftButton);

    QCOMPARE(m_boxes.size(), 1);
    const ShownBox& box = m_boxes.first();
    // The application's name is the executable's file name.
    QCOMPARE(box.title, S("browse_folder_test"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.owner, m_dlg.get());
}

QTEST_MAIN(BrowseFolderTest)
#include "browse_folder_test.moc"
