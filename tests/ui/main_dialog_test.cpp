// The main window as the user meets it: its controls and their defaults, the
// keyboard, the proxy fields, the kind list and the About box.
#include "control_text.h"
#include "data/kinds.h"
#include "settings.h"
#include "ui/about_dlg.h"
#include "ui/browse_folder.h"
#include "ui/dialog_templates.h"
#include "ui/drop_down_list.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/resource.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// Drives a real, shown CMainDlg with synthetic mouse, key and menu events and checks what its
// widgets and members then hold. init() builds a fresh window before each test function and each
// data row, and cleanup() destroys it, so no case sees what another one typed or ticked. Tests
// reach controls through the dialog's own members or through Find, which matches a direct child by
// class and by object name, the resource symbol such as "IDC_TYPE", and gives null when either
// differs. The keyboard tests need the window active, which init() waits for.
template <class Control> Control* Find(const QWidget& dialog, const char* symbol) {
    return dialog.findChild<Control*>(S(symbol), Qt::FindDirectChildrenOnly);
}

// Counts the close requests that reach a window.
class CloseCounter : public QObject {
public:
    int m_nCloses = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            ++m_nCloses;
        }
        // False lets the event go on to the window. True would swallow the close request, and the
        // window would stay open.
        return false;
    }
};

} // namespace

// Qt Test finds the tests through the meta-object, so a new test has to be a private slot. A slot
// whose name ends in _data is not run as a test: it fills the rows that the slot of the same name
// reads with QFETCH.
class MainDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsOfTheTemplate();
    void defaults();
    void helpLinkLooksLikeALink();
    void sizesFollowTheDialogFont_data();
    void sizesFollowTheDialogFont();
    void inputControlsAreNotCoveredByTheFrame();
    void tabOrder_data();
    void tabOrder();
    void enterKey_data();
    void enterKey();
    void shiftEnterBetweenTwoNumbers();
    void accessibleNames();
    void everyWayOutPassesOnClose_data();
    void everyWayOutPassesOnClose();
    void proxyCheckBox();
    void kindList();
    void aboutEntryInTheWindowMenu();
    void aboutBox();

private:
    // Owns the window of the running test. Raw control pointers taken from it are good until
    // cleanup() resets it.
    std::unique_ptr<CMainDlg> m_dlg;
};

void MainDialogTest::init() {
    // Browse must never open a real picker here.
    SetFolderPickerHookForTesting([](QWidget*, const QString&) { return QString(); });
    // Enter presses Download, which refuses the empty numbers box with a box.
    SetMessageBoxHookForTesting([](QMessageBox&) { return QMessageBox::Ok; });
    // Both hooks are in place before the window exists, so nothing it does can open a picker or
    // wait at a message box.
    m_dlg = std::make_unique<CMainDlg>();
    m_dlg->show();
    // QApplication::focusWidget() is null while no window of the program is active, so the tests
    // that send keys to it depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_dlg.get()));
}

void MainDialogTest::cleanup() {
    // The window goes while the hooks still answer. The hooks are emptied afterwards, so they do
    // not outlast the test.
    m_dlg.reset();
    SetFolderPickerHookForTesting({});
    SetMessageBoxHookForTesting({});
}

// Compares the template's IDs, the widgets' names, classes and texts, and the number of widgets,
// so a control that is missing, misnamed or added without a row here fails.
void MainDialogTest::controlsOfTheTemplate() {
    struct Expected {
        int id;
        const char* symbol;
        // The exact class, not a base of it: a subclass of QPushButton would not match
        // "QPushButton". An empty string skips the check.
        const char* className;
        // One text for each widget that bears the symbol. Only IDC_STATIC has more than one.
        QStringList texts;
    };
    const Expected expected[] = {
        {IDOK, "IDOK", "QPushButton", {S("Download")}},
        {IDC_CLOSE_BUTTON, "IDC_CLOSE_BUTTON", "QPushButton", {S("Close")}},
        {IDC_SAVE_FOLDER, "IDC_SAVE_FOLDER", "QLineEdit", {QDir::currentPath()}},
        {IDC_BROWSE, "IDC_BROWSE", "QPushButton", {S("Browse...")}},
        {IDC_TYPE, "IDC_TYPE", "DropDownList", {QString()}},
        {IDC_SERVICE, "IDC_SERVICE", "DropDownList", {QString()}},
        {IDC_PATENTS, "IDC_PATENTS", "QTextEdit", {QString()}},
        {IDC_USE_PROXY, "IDC_USE_PROXY", "QCheckBox", {S("Proxy Server")}},
        {IDC_PROXY_SERVER, "IDC_PROXY_SERVER", "QLineEdit", {QString()}},
        {IDC_PROXY_PORT, "IDC_PROXY_PORT", "QLineEdit", {QString()}},
        {IDC_PROGRESS, "IDC_PROGRESS", "QProgressBar", {QString()}},
        {IDC_STATUS, "IDC_STATUS", "QLabel", {QString()}},
        {IDC_HELP_LINK, "IDC_HELP_LINK", "NotifyLabel", {S("Online Help")}},
        {IDC_STATIC,
         "IDC_STATIC",
         "",
         {S("Type"), S("Patents"), S("Save to"), S("Server IP"), S("Port"),
          S("Example:\nH09-123456\n2000-123456 \n2500001 "), S("Input Patents"), S("Service:")}},
    };
    const DialogTemplate& mainTemplate = FindDialogTemplate(IDD_MAIN_DIALOG);
    int total = 0;
    for (const auto& [id, symbol, className, texts] : expected) {
        // The code finds a control by its ID: each ID must name its own
        // control, and IDC_STATIC none.
        const char* named = mainTemplate.Symbol(id);
        // A null name becomes an empty string so that both sides can be compared as text.
        QCOMPARE(S(named == nullptr ? "" : named), S(id == IDC_STATIC ? "" : symbol));
        const auto widgets = m_dlg->findChildren<QWidget*>(S(symbol), Qt::FindDirectChildrenOnly);
        QStringList found;
        for (const QWidget* widget : widgets) {
            if (*className != '\0') {
                QCOMPARE(widget->metaObject()->className(), className);
            }
            found << TextOf(widget);
        }
        // Both lists are sorted because the order of the child widgets does not matter here. They
        // stay lists, so a text that appears twice has to be expected twice.
        found.sort();
        QStringList wanted = texts;
        wanted.sort();
        QCOMPARE(found, wanted);
        total += static_cast<int>(widgets.size());
    }
    // 13 controls with a symbol of their own and 8 that share IDC_STATIC.
    QCOMPARE(total, 21);
    // Counts direct child widgets of any name. A stray widget without an expected name leaves the
    // total above at 21 but makes this count 22.
    QCOMPARE(m_dlg->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 21);
}

void MainDialogTest::defaults() {
    QCOMPARE(m_dlg->windowTitle(), S("Quillmere"));
    QCOMPARE(QApplication::focusWidget(), m_dlg->m_btnDownload);
    QCOMPARE(m_dlg->m_btnDownload->text(), S("Download"));
    QVERIFY(m_dlg->m_btnDownload->isDefault());

    // Checked before the loop: QCOMPARE leaves the function when it fails, so the rows used as an
    // index into the kind names stay below KIND_COUNT.
    QCOMPARE(m_dlg->m_comboType->count(), static_cast<int>(KIND_COUNT));
    for (int row = 0; row < m_dlg->m_comboType->count(); ++row) {
        const std::string_view name = g_strKindNames[static_cast<std::size_t>(row)];
        QCOMPARE(m_dlg->m_comboType->itemText(row).toStdString(), std::string(name));
    }
    QCOMPARE(m_dlg->m_comboType->currentIndex(), 0);
    QCOMPARE(m_dlg->m_comboType->currentText(), S("Published patent application"));
    QVERIFY(!m_dlg->m_comboType->isEditable());
    // No key for the EPO anywhere (the tests' environment): the first service.
    QCOMPARE(m_dlg->m_comboService->count(), 2);
    QCOMPARE(m_dlg->m_comboService->itemText(0), S("IPDL"));
    QCOMPARE(m_dlg->m_comboService->itemText(1), S("EPO Open Patent Services"));
    QCOMPARE(m_dlg->m_comboService->currentIndex(), 0);
    QVERIFY(!m_dlg->m_comboService->isEditable());

    QCOMPARE(m_dlg->m_editSaveFolder->text(), QDir::currentPath());

    QVERIFY(!Find<QCheckBox>(*m_dlg, "IDC_USE_PROXY")->isChecked());
    for (const char* symbol : {"IDC_PROXY_SERVER", "IDC_PROXY_PORT"}) {
        QVERIFY(!Find<QLineEdit>(*m_dlg, symbol)->isEnabled());
        QVERIFY(Find<QLineEdit>(*m_dlg, symbol)->text().isEmpty());
    }
    // The proxy members have to agree with the untouched widgets. proxyCheckBox() checks that they
    // follow later input.
    QVERIFY(!m_dlg->m_bUseProxy);
    QVERIFY(m_dlg->m_strProxyServer.empty());
    QVERIFY(m_dlg->m_strProxyPort.empty());

    QVERIFY(m_dlg->m_editPatents->toPlainText().isEmpty());
    // Pasted text then arrives without its formats.
    QVERIFY(!m_dlg->m_editPatents->acceptRichText());
    QVERIFY(m_dlg->m_staticStatus->text().isEmpty());
    QCOMPARE(m_dlg->m_progress->value(), 0);

    QVERIFY(!m_dlg->windowIcon().isNull());
    QVERIFY(m_dlg->windowIcon().availableSizes().contains(QSize(32, 32)));

    // Fixed size: no resizing, no maximise box, but a minimise box.
    QCOMPARE(m_dlg->minimumSize(), m_dlg->maximumSize());
    // With minimum and maximum equal, the size is pinned. This checks that the window really has
    // that size.
    QCOMPARE(m_dlg->size(), m_dlg->minimumSize());
    QVERIFY(m_dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!m_dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void MainDialogTest::helpLinkLooksLikeALink() {
    QVERIFY(m_dlg->m_staticHelp->font().bold());
    QCOMPARE(m_dlg->m_staticHelp->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(m_dlg->m_staticHelp->cursor().shape(), Qt::PointingHandCursor);
    // The hand belongs to the link alone. Set on the dialog, it would also show over the children
    // that have no cursor of their own.
    QCOMPARE(m_dlg->cursor().shape(), Qt::ArrowCursor);
}

void MainDialogTest::sizesFollowTheDialogFont_data() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("9 pt") << 9;
    QTest::newRow("18 pt") << 18;
}

void MainDialogTest::sizesFollowTheDialogFont() {
    QFETCH(int, pointSize);
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    // A second dialog, because the one from init() was made with the original font.
    CMainDlg dlg;
    // Put back before the first check: a failing QCOMPARE returns at once and would leave the
    // changed font to the tests that follow. The dialog must keep the sizes it got from the font
    // it was made with.
    QApplication::setFont(original);

    // Windows' dialog base units: the rounded average width of the 52 Latin
    // letters and the font's height; x units are quarters, y units eighths.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(S("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The divisions inside the brackets are integer divisions and do the rounding. For 364 pixels,
    // 364 / 26 is 14, and 15 / 2 gives 7, so unitX is 1.75. For 390 it is 16 / 2, so the average
    // of 7.5 becomes 8 and unitX is 2.0.
    const double unitX = ((letters / 26 + 1) / 2) / 4.0;
    const double unitY = metrics.height() / 8.0;
    const auto rect = [&](int x, int y, int cx, int cy) {
        // Position and size are rounded separately. At a unitX of 1.75, x 43 is 75.25 and becomes
        // 75, while width 93 is 162.75 and becomes 163.
        return QRect(qRound(x * unitX), qRound(y * unitY), qRound(cx * unitX), qRound(cy * unitY));
    };

    QCOMPARE(dlg.size(), QSize(qRound(269 * unitX), qRound(263 * unitY)));
    QCOMPARE(dlg.m_btnDownload->geometry(), rect(203, 26, 56, 14));
    QCOMPARE(dlg.m_editPatents->geometry(), rect(43, 48, 93, 102));
    QCOMPARE(dlg.m_progress->geometry(), rect(3, 226, 260, 15));
    QCOMPARE(Find<QLineEdit>(dlg, "IDC_PROXY_PORT")->geometry(), rect(147, 206, 48, 13));
    QCOMPARE(dlg.m_staticHelp->geometry(), rect(158, 5, 46, 9));
}

void MainDialogTest::inputControlsAreNotCoveredByTheFrame() {
    for (const char* symbol :
         {"IDOK", "IDC_CLOSE_BUTTON", "IDC_SAVE_FOLDER", "IDC_BROWSE", "IDC_TYPE", "IDC_SERVICE",
          "IDC_PATENTS", "IDC_USE_PROXY", "IDC_PROXY_SERVER", "IDC_PROXY_PORT", "IDC_HELP_LINK"}) {
        const QWidget* control = Find<QWidget>(*m_dlg, symbol);
        // geometry() is in the dialog's coordinates, which childAt() expects. The result is the
        // topmost child at that point, so a frame lying over the control would be found instead of
        // it.
        const QWidget* hit = m_dlg->childAt(control->geometry().center());
        // A control may be built of inner widgets, as a QTextEdit is with its viewport, so a
        // descendant counts as a hit. A null hit fails.
        QVERIFY2(hit == control || control->isAncestorOf(hit), symbol);
    }
}

void MainDialogTest::tabOrder_data() {
    QTest::addColumn<bool>("proxyTicked");
    QTest::addColumn<QStringList>("visited");
    const QStringList inputs{S("IDC_CLOSE_BUTTON"), S("IDC_SAVE_FOLDER"), S("IDC_BROWSE"),
                             S("IDC_TYPE"),         S("IDC_SERVICE"),     S("IDC_PATENTS"),
                             S("IDC_USE_PROXY")};
    // Each row starts from Download and ends there, which shows that the Tab chain is closed. Tab
    // passes over the disabled proxy fields. The help link is in neither row, so it must not take
    // the focus by Tab.
    QTest::newRow("proxy fields disabled") << false << (inputs + QStringList{S("IDOK")});
    QTest::newRow("proxy fields enabled")
        << true << (inputs + QStringList{S("IDC_PROXY_SERVER"), S("IDC_PROXY_PORT"), S("IDOK")});
}

void MainDialogTest::tabOrder() {
    QFETCH(bool, proxyTicked);
    QFETCH(QStringList, visited);
    if (proxyTicked) {
        QTest::mouseClick(Find<QCheckBox>(*m_dlg, "IDC_USE_PROXY"), Qt::LeftButton);
    }
    // Set after the click on the check box, which can move the focus itself.
    m_dlg->m_btnDownload->setFocus();
    for (const QString& expected : visited) {
        // The key goes to whichever control has the focus at that moment. In the numbers box, Tab
        // therefore has to move on and not type a tab character.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
}

void MainDialogTest::enterKey_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("pressed"); // the button that Enter presses, if any
    const int none = Qt::NoModifier;
    QTest::newRow("numbers box: a new line") << S("IDC_PATENTS") << none << QString();
    // Not a line separator inside the line, which the eye cannot tell apart.
    QTest::newRow("numbers box, Shift: a new line too")
        << S("IDC_PATENTS") << static_cast<int>(Qt::ShiftModifier) << QString();
    QTest::newRow("save folder: Download") << S("IDC_SAVE_FOLDER") << none << S("IDOK");
    QTest::newRow("kind list: Download") << S("IDC_TYPE") << none << S("IDOK");
    QTest::newRow("proxy check box: Download") << S("IDC_USE_PROXY") << none << S("IDOK");
    QTest::newRow("Download: Download") << S("IDOK") << none << S("IDOK");
    QTest::newRow("Browse: Browse") << S("IDC_BROWSE") << none << S("IDC_BROWSE");
    QTest::newRow("Close: Close") << S("IDC_CLOSE_BUTTON") << none << S("IDC_CLOSE_BUTTON");
}

void MainDialogTest::enterKey() {
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QFETCH(QString, pressed);
    // A QSignalSpy cannot be copied, and QMap needs values that can be, hence the shared pointers.
    QMap<QString, std::shared_ptr<QSignalSpy>> clicks;
    for (const char* symbol : {"IDOK", "IDC_BROWSE", "IDC_CLOSE_BUTTON"}) {
        clicks[S(symbol)] =
            std::make_shared<QSignalSpy>(Find<QPushButton>(*m_dlg, symbol), &QPushButton::clicked);
    }
    QWidget* target = m_dlg->findChild<QWidget*>(focus, Qt::FindDirectChildrenOnly);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_Return, static_cast<Qt::KeyboardModifiers>(modifiers));

    for (auto it = clicks.cbegin(); it != clicks.cend(); ++it) {
        // All three buttons are checked, so Enter on Browse that also pressed the default button
        // would fail. When pressed is empty no key equals it, and each count must be 0.
        QCOMPARE(it.value()->count(), it.key() == pressed ? 1 : 0);
    }
    // The document can still be read after Enter on Close: closing hides the window, and m_dlg
    // keeps the object until cleanup().
    const QTextDocument& numbers = *m_dlg->m_editPatents->document();
    // The raw text tells a paragraph break, U+2029, from a line separator, U+2028. A separator
    // from Shift+Enter would fail here and would also leave the block count at 1.
    QCOMPARE(numbers.toRawText(), pressed.isEmpty() ? S("\u2029") : QString());
    QCOMPARE(numbers.blockCount(), pressed.isEmpty() ? 2 : 1);
}

void MainDialogTest::shiftEnterBetweenTwoNumbers() {
    m_dlg->m_editPatents->setFocus();
    QTest::keyClicks(m_dlg->m_editPatents, S("2000-11"));
    QTest::keyClick(m_dlg->m_editPatents, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(m_dlg->m_editPatents, S("2000-12"));
    // The Enter key of the number pad has a key code of its own, so it is tried apart from Return.
    QTest::keyClick(m_dlg->m_editPatents, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(m_dlg->m_editPatents, S("2000-13"));
    // toPlainText() would turn both kinds of break into a plain line feed and hide the difference.
    QCOMPARE(m_dlg->m_editPatents->document()->toRawText(), S("2000-11\u2029"
                                                              "2000-12\u2029"
                                                              "2000-13"));
    // One undo step takes back one line break.
    m_dlg->m_editPatents->undo();
    // Characters typed in a row merge into one undo step. The first undo took back "2000-13", and
    // this one takes back the break before it, while the break after "2000-11" stays.
    m_dlg->m_editPatents->undo();
    QCOMPARE(m_dlg->m_editPatents->document()->toRawText(), S("2000-11\u2029"
                                                              "2000-12"));
}

void MainDialogTest::accessibleNames() {
    const std::pair<const char*, const char*> expected[] = {
        {"IDC_TYPE", "Type"},           {"IDC_PATENTS", "Patents"},
        {"IDC_SAVE_FOLDER", "Save to"}, {"IDC_PROXY_SERVER", "Server IP"},
        {"IDC_PROXY_PORT", "Port"},     {"IDC_PROGRESS", "Progress"},
        {"IDC_STATUS", "Status"},       {"IDC_SERVICE", "Service:"},
    };
    for (const auto& [symbol, name] : expected) {
        QWidget* widget = Find<QWidget>(*m_dlg, symbol);
        QCOMPARE(widget->accessibleName(), S(name));
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(control != nullptr, symbol);
        if (qobject_cast<QComboBox*>(widget) != nullptr) {
            // Qt names a combo box by its current item on Linux.
            QCOMPARE(control->text(QAccessible::Name), widget->property("currentText").toString());
        } else {
            QCOMPARE(control->text(QAccessible::Name), S(name));
        }
        // Each label beside a control is the control's label for a screen
        // reader as well.
        QStringList labels;
        for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        // The progress bar and the status text have a name of their own but no label beside them,
        // so their list of labels must be empty.
        const bool hasLabel =
            std::string_view(symbol) != "IDC_PROGRESS" && std::string_view(symbol) != "IDC_STATUS";
        // The whole list is compared, so a second label or the label of a neighbouring control
        // fails as well.
        QCOMPARE(labels, hasLabel ? QStringList{S(name)} : QStringList{});
    }
    // The buttons, the check box and the link keep the names of their texts.
    for (const char* symbol :
         {"IDOK", "IDC_CLOSE_BUTTON", "IDC_BROWSE", "IDC_USE_PROXY", "IDC_HELP_LINK"}) {
        QWidget* control = Find<QWidget>(*m_dlg, symbol);
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name),
                 TextOf(control));
    }
}

void MainDialogTest::everyWayOutPassesOnClose_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("close box") << S("close box");
    QTest::newRow("Close button") << S("Close button");
    QTest::newRow("Escape on Download") << S("Escape");
    // With the focus in the numbers box, the key has to get past the text editor to the dialog.
    QTest::newRow("Escape in the numbers box") << S("Escape in numbers");
}

void MainDialogTest::everyWayOutPassesOnClose() {
    QFETCH(QString, way);
    CloseCounter counter;
    // The filter sees the events before the dialog does. The counter is destroyed at the end of
    // the test, before the window, and Qt then drops it as a filter.
    m_dlg->installEventFilter(&counter);

    if (way == S("close box")) {
        // Closes the native window and not the dialog object, as the window system's close box
        // does.
        m_dlg->windowHandle()->close();
    } else if (way == S("Close button")) {
        QTest::mouseClick(Find<QPushButton>(*m_dlg, "IDC_CLOSE_BUTTON"), Qt::LeftButton);
    } else if (way == S("Escape")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        m_dlg->m_editPatents->setFocus();
        QTest::keyClick(m_dlg->m_editPatents, Qt::Key_Escape);
    }

    // Waits in the event loop, since the window need not be hidden yet when the call above
    // returns.
    QTRY_VERIFY(!m_dlg->isVisible());
    // A way out that only hides the window would count 0, and one that closes it twice would count
    // 2.
    QCOMPARE(counter.m_nCloses, 1);
    QCOMPARE(m_dlg->result(), static_cast<int>(QDialog::Rejected));
}

void MainDialogTest::proxyCheckBox() {
    auto* useProxy = Find<QCheckBox>(*m_dlg, "IDC_USE_PROXY");
    auto* server = Find<QLineEdit>(*m_dlg, "IDC_PROXY_SERVER");
    auto* port = Find<QLineEdit>(*m_dlg, "IDC_PROXY_PORT");

    QTest::mouseClick(useProxy, Qt::LeftButton);
    QVERIFY(server->isEnabled());
    QVERIFY(port->isEnabled());
    QVERIFY(m_dlg->m_bUseProxy);
    QTest::keyClicks(server, S("127.0.0.1"));
    QTest::keyClicks(port, S("8080"));

    // Unticking only disables the fields. Their texts stay, and the string members hold them while
    // m_bUseProxy is false, so ticking again needs no new typing.
    QTest::mouseClick(useProxy, Qt::LeftButton);
    QVERIFY(!server->isEnabled());
    QVERIFY(!port->isEnabled());
    QCOMPARE(server->text(), S("127.0.0.1"));
    QCOMPARE(port->text(), S("8080"));
    QVERIFY(!m_dlg->m_bUseProxy);
    QCOMPARE(m_dlg->m_strProxyServer, std::string("127.0.0.1"));
    QCOMPARE(m_dlg->m_strProxyPort, std::string("8080"));

    // The keyboard ticks it too.
    useProxy->setFocus();
    QTest::keyClick(useProxy, Qt::Key_Space);
    QVERIFY(server->isEnabled());
    QVERIFY(port->isEnabled());
    QVERIFY(m_dlg->m_bUseProxy);
}

void MainDialogTest::kindList() {
    QVERIFY(m_dlg->m_comboType->width() < 500);
    m_dlg->m_comboType->showPopup();
    QAbstractItemView* list = m_dlg->m_comboType->view();
    QTRY_VERIFY(list->isVisible());
    // The open list has to be wider than the closed control, which was just checked to be under
    // 500 pixels.
    QVERIFY2(list->width() >= 500, qPrintable(QString::number(list->width())));
    m_dlg->m_comboType->hidePopup();
    // Opening and closing the list without a choice must leave the selection as it was.
    QCOMPARE(m_dlg->m_comboType->currentIndex(), 0);
}

void MainDialogTest::aboutEntryInTheWindowMenu() {
    QStringList entries;
    // Queued before the right click because sendEvent() below returns only after the menu has
    // closed. The timer fires in the menu's own event loop, reads the entries and closes the menu.
    // If no menu is up, entries stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                entries << action->text();
            }
            menu->close();
        }
    });
    // A right click on a static text reaches the window's own menu.
    QLabel* typeLabel = nullptr;
    // Eight labels share this name, so the right one is picked by its text.
    for (auto* label : m_dlg->findChildren<QLabel*>(S("IDC_STATIC"))) {
        if (label->text() == S("Type")) {
            typeLabel = label;
        }
    }
    QVERIFY(typeLabel != nullptr);
    const QPoint at = typeLabel->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, typeLabel->mapToGlobal(at));
    // A context menu event that the label does not accept is passed on by Qt to its parent, which
    // is how the click reaches the dialog.
    QApplication::sendEvent(typeLabel, &rightClick);

    QCOMPARE(entries, QStringList{S(IDS_ABOUTBOX)});
    // The ampersand makes A the entry's shortcut key in the menu.
    QCOMPARE(S(IDS_ABOUTBOX), S("About ") + S(ProductTitle) + S("(&A)..."));
}

void MainDialogTest::aboutBox() {
    QAction* entry = nullptr;
    for (QAction* action : m_dlg->actions()) {
        if (action->text() == S(IDS_ABOUTBOX)) {
            entry = action;
        }
    }
    QVERIFY(entry != nullptr);

    // Filled while the box is open and checked after it has closed. A failing check inside the
    // lambda would only leave the lambda, before the click that closes the box.
    struct Seen {
        bool opened = false;
        bool modal = false;
        QWidget* parent = nullptr;
        QString title;
        QStringList texts;
        QSize iconSize;
        bool okIsDefault = false;
    } seen;
    // Set up before trigger(), which does not return while the modal box is open. The timer runs
    // in the box's event loop.
    QTimer::singleShot(0, this, [&seen] {
        QWidget* top = QApplication::activeModalWidget();
        auto* about = qobject_cast<CAboutDlg*>(top);
        if (about == nullptr) {
            if (top != nullptr) {
                // Another modal window is closed so that trigger() can return. The test then fails
                // at seen.opened and does not hang.
                top->close();
            }
            return;
        }
        seen.opened = true;
        seen.modal = about->isModal();
        seen.parent = about->parentWidget();
        seen.title = about->windowTitle();
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            // The label with a picture is the icon. The other labels give the texts, two of which
            // are expected.
            if (!label->pixmap().isNull()) {
                seen.iconSize = label->pixmap().size();
            } else {
                seen.texts << label->text();
            }
        }
        auto* ok = about->findChild<QPushButton*>(S("IDOK"));
        seen.okIsDefault = ok->isDefault() && ok->text() == S("OK");
        // Ends the box through its own button, which lets trigger() return.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    entry->trigger();

    QVERIFY(seen.opened);
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, m_dlg.get());
    QCOMPARE(seen.title, S("Quillmere"));
    QCOMPARE(seen.texts.size(), 2);
    QVERIFY(seen.texts.contains(S("Quillmere V1.0")));
    QCOMPARE(seen.iconSize, QSize(32, 32));
    QVERIFY(seen.okIsDefault);
    // The box must be gone and the main window still there: OK closes only the box.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_dlg->isVisible());
}

// Makes the QApplication before the test object, so the slots can create widgets.
QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
