// Every text the real window shows, in the language the environment asks for:
// CTest runs this once under LANG=ja_JP.UTF-8 and once under LANG=C. The
// translations are installed as the program installs them, by the
// application object, before any window is made. Each table holds both
// languages; the English column is the window's own text, which LANG=C must
// show to the letter. dl.log is the same in both.
#include "client/fetch.h"
#include "control_text.h"
#include "engine/job/job.h"
#include "engine/runner/job_input.h"
#include "engine/runner/worker.h"
#include "job_window_fixture.h"
#include "settings.h"
#include "support/closed_port.h"
#include "ui/about_dlg.h"
#include "ui/browse_folder.h"
#include "ui/confirm_box.h"
#include "ui/core_texts.h"
#include "ui/drop_down_list.h"
#include "ui/main_app.h"
#include "ui/main_dlg.h"
#include "ui/message_box.h"
#include "ui/notify_label.h"
#include "ui/translations.h"
#include "utf8_text.h"

#include <QtTest>
#include <QtWidgets>

#include <sys/stat.h>

#include <optional>

namespace {

// The language this run expects, read apart from the program's own reading.
bool Japanese() {
    // LANG alone decides what the tables expect, while the program also heeds LC_ALL, LC_MESSAGES
    // and LANGUAGE. A run with one of those set to another language would fail although the window
    // is right.
    return qEnvironmentVariable("LANG").startsWith(S("ja"));
}

// One text in both languages. The members are filled by position, English first, and point at
// string literals, so nothing is owned or freed.
struct Text {
    const char* english;
    const char* japanese;
};

// The choice is made at each call, not when the tables are built, so the tables can be constants
// and a test must have LANG back in place before it calls this.
QString In(const Text& text) {
    return S(Japanese() ? text.japanese : text.english);
}

// The controls of the main window that show a text of the template, and the
// labels (IDC_STATIC) among them.
const std::pair<const char*, Text> kControls[] = {
    {"IDC_CLOSE_BUTTON", {"Close", "閉じる"}},
    {"IDC_BROWSE", {"Browse...", "参照..."}},
    {"IDC_USE_PROXY", {"Proxy Server", "プロキシを使用"}},
    {"IDC_HELP_LINK", {"Online Help", "オンラインヘルプ"}},
    {"IDOK", {"Download", "ダウンロード"}},
};
const Text kLabels[] = {
    {"Type", "種別"},
    {"Patents", "番号"},
    {"Save to", "保存先"},
    {"Server IP", "アドレス"},
    {"Port", "ポート"},
    {"Example:\nH09-123456\n2000-123456 \n2500001 ",
     "入力例：\nH09-123456\n2000-123456 \n2500001 "},
    {"Input Patents", "文献番号の入力"},
    {"Service:", "サービス："},
};
// What a screen reader calls the controls.
const std::pair<const char*, Text> kAccessibleNames[] = {
    {"IDC_TYPE", {"Type", "種別"}},
    {"IDC_PATENTS", {"Patents", "番号"}},
    {"IDC_SAVE_FOLDER", {"Save to", "保存先"}},
    {"IDC_PROXY_SERVER", {"Server IP", "アドレス"}},
    {"IDC_PROXY_PORT", {"Port", "ポート"}},
    {"IDC_PROGRESS", {"Progress", "進行状況"}},
    {"IDC_STATUS", {"Status", "状態"}},
    {"IDC_SERVICE", {"Service:", "サービス："}},
};
// The Service list's rows.
const Text kServices[] = {
    {"IPDL", "IPDL（特許電子図書館）"},
    {"EPO Open Patent Services", "EPO Open Patent Services（欧州特許庁）"},
};
// The Type list, by the JPO's names of the kinds.
const Text kKinds[] = {
    {"Published patent application", "公開特許公報（特開）"},
    {"Examined patent application publication", "特許公報（特公）"},
    {"Patent", "特許公報（特許）"},
    {"Japanese translation of PCT international application", "公表特許公報（特表）"},
    {"Patent specification", "特許発明明細書"},
    {"Journal of technical disclosure", "公開技報"},
    {"Domestic re-publication of PCT international application", "再公表特許（再表）"},
    {"Corrected patent specification", "特許訂正明細書"},
    {"Published utility model application", "公開実用新案公報（実開）"},
    {"Unexamined utility model specification", "公開実用新案全文明細書"},
    {"Registered utility model", "登録実用新案公報（実登）"},
    {"Examined utility model application publication", "実用新案公報（実公）"},
    {"Examined utility model registration", "実用新案登録公報（実登）"},
    {"Japanese translation of PCT international application(utility model)",
     "公表実用新案公報（実表）"},
    {"Examined utility model specification", "登録実用新案明細書"},
    {"Corrected utility model specification", "実用新案訂正明細書"},
};

const Text kCancelled = {"Downloading cancelled.", "ダウンロードを中止しました。"};
const Text kFinished = {"Downloading finished.", "ダウンロードが完了しました。"};
const Text kConfirmCancel = {"Confirm to cancel?", "ダウンロードを中止しますか？"};
const Text kConfirmClose = {"Confirm to close?", "ダウンロード中です。\n中止して終了しますか？"};
const Text kCancelCaption = {"Cancel", "中止"};
// The confirmation boxes' buttons: what each answer does.
const Text kStopButton = {"OK", "中止する"};
const Text kQuitButton = {"OK", "終了する"};
const Text kGoOnButton = {"Cancel", "続ける"};

// Every message of the core as a box shows it: each identity with values of
// the lengths a user meets (a number, a path, a count), and the messages the
// second service makes of others.
std::vector<CoreMessage> CoreBoxMessages() {
    std::vector<CoreMessage> messages;
    for (int row = 1; row < static_cast<int>(MessageId::Count); ++row) {
        const auto id = static_cast<MessageId>(row);
        // The status line's texts, and the parts that other messages are
        // made of, stand in no box of their own.
        static constexpr MessageId kNoBox[] = {
            MessageId::JobStarted,      MessageId::NumberStatus,  MessageId::DocumentStatus,
            MessageId::PageStatus,      MessageId::PauseStatus,   MessageId::KindName,
            MessageId::WithName,        MessageId::HourlyQuota,   MessageId::WeeklyQuota,
            MessageId::DailyQuota,      MessageId::AnyQuota,      MessageId::AgainInAnHour,
            MessageId::AgainInAWeek,    MessageId::AgainTomorrow, MessageId::AgainLater,
            MessageId::OriginVariables, MessageId::OriginFile,    MessageId::OriginKeyring,
            MessageId::OriginTyped};
        if (std::find(std::begin(kNoBox), std::end(kNoBox), id) != std::end(kNoBox)) {
            continue;
        }
        messages.emplace_back(
            id, std::initializer_list<MessageValue>{"2000-123456", "/home/user/key", "7"});
    }
    messages.emplace_back(
        MessageId::NumberTokenFailure,
        std::initializer_list<MessageValue>{
            "2000-123456",
            CoreMessage(MessageId::NoTokenKeyRefused,
                        {CoreMessage(MessageId::OriginFile, {"/home/user/.config/"
                                                             "quillmere/ops-credentials"})})});
    messages.emplace_back(MessageId::NoTokenNoAnswer,
                          std::initializer_list<MessageValue>{MessageId::ConnectFailed});
    messages.emplace_back(
        MessageId::KindNoCounterpart,
        std::initializer_list<MessageValue>{CoreMessage(
            MessageId::WithName,
            {"N1", CoreMessage(MessageId::KindName, {"Journal of technical disclosure"})})});
    return messages;
}

// The refusals of a line of the numbers, which the window shows after the
// line's place.
std::vector<CoreMessage> LineRefusals() {
    return {
        CoreMessage(MessageId::NotOpsNumber, {"H09-12345"}),
        CoreMessage(MessageId::CitedApplicationNumber, {"「特開2000-123456号公報」"}),
        CoreMessage(MessageId::CitedOtherKind,
                    {"「実登第3000001号公報」",
                     CoreMessage(MessageId::KindName, {"Registered utility model"}),
                     CoreMessage(MessageId::KindName, {"Japanese translation of PCT international "
                                                       "application(utility model)"})}),
    };
}

// Whether a line of a box that ends at end (before text's character there)
// ends between words: after a mark that ends a sentence or a clause, before
// an opening bracket, or at a blank. Anywhere else it cuts a word in two, as
// Qt may between any two Japanese characters.
bool EndsBetweenWords(const QString& text, int end) {
    static const QString closing = S("、。，：；）」』？！,.:;)?!");
    static const QString opening = S("（「『(");
    return end >= text.size() || closing.contains(text.at(end - 1)) ||
           opening.contains(text.at(end)) || text.at(end - 1).isSpace() || text.at(end).isSpace();
}

// The lines of a box's text that Qt breaks inside a word, each with "|" where
// it breaks: the box shown as the user sees it, its label's paragraphs laid
// out by Qt at the label's width and in its font, as the label draws them.
QStringList BreaksInsideWords(QMessageBox& box) {
    box.show();
    QStringList broken;
    const auto* label = box.findChild<QLabel*>(S("qt_msgbox_label"));
    if (label == nullptr) {
        return {S("no label in the box")};
    }
    const int width = label->contentsRect().width();
    for (const QString& paragraph : label->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
        }
        layout.endLayout();
        for (int i = 0; i + 1 < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int end = line.textStart() + line.textLength();
            if (!EndsBetweenWords(paragraph, end)) {
                broken << paragraph.left(end) + QLatin1Char('|') + paragraph.mid(end);
            }
        }
    }
    box.hide();
    return broken;
}

} // namespace

class WindowTextsTest : public JobWindowTest {
    Q_OBJECT

private slots:
    void languagesFromTheEnvironment_data();
    void languagesFromTheEnvironment();
    void anInstalledTranslationIsFound();
    void everyCoreTextIsTranslated();
    void numbersStayAsTheyAre_data();
    void numbersStayAsTheyAre();
    void messagesOfTheSecondService();
    void controls();
    void textsFitTheirControls();
    void kindList();
    void aboutBox();
    void refusals_data();
    void refusals();
    void folderPicker();
    void messagesAndStatusLinesOfAJob();
    void cancelAndClose();
    void sessionFailure();
    void helpAddressBox();
    void boxesBreakOnlyBetweenWords();
};

void WindowTextsTest::languagesFromTheEnvironment_data() {
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE; the others unset
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("installed");

    // Stands for an empty environment in the first column and for an empty list of languages in
    // the second. An empty list means that the window keeps its own English.
    const QStringList none;
    QTest::newRow("nothing set") << none << none << QString();
    QTest::newRow("LANG") << QStringList{S("LANG=ja_JP.UTF-8")} << QStringList{S("ja_JP")}
                          << S("ja");
    // C and POSIX name no language, with or without a codeset, so nothing is looked up.
    QTest::newRow("LANG=C") << QStringList{S("LANG=C")} << none << QString();
    QTest::newRow("LANG=POSIX") << QStringList{S("LANG=POSIX")} << none << QString();
    QTest::newRow("LANG=C.UTF-8") << QStringList{S("LANG=C.UTF-8")} << none << QString();
    QTest::newRow("LC_ALL=C wins over LANG")
        << QStringList{S("LANG=ja_JP.UTF-8"), S("LC_ALL=C")} << none << QString();
    // The codeset and the modifier are dropped: "ja_JP.eucJP@mod" must come out as "ja_JP".
    QTest::newRow("LC_MESSAGES wins over LANG")
        << QStringList{S("LANG=C"), S("LC_MESSAGES=ja_JP.eucJP@mod")} << QStringList{S("ja_JP")}
        << S("ja");
    QTest::newRow("LC_ALL wins over LC_MESSAGES")
        << QStringList{S("LC_MESSAGES=C"), S("LC_ALL=ja_JP.UTF-8")} << QStringList{S("ja_JP")}
        << S("ja");
    QTest::newRow("LANGUAGE passed over under C")
        << QStringList{S("LANG=C"), S("LANGUAGE=ja")} << none << QString();
    // LANGUAGE is a list split at colons, and the locale's own language follows it: "fr:ja" with
    // de_DE gives fr, ja, de_DE. There is no French translation, so the second entry is the one
    // installed.
    QTest::newRow("LANGUAGE first") << QStringList{S("LANG=de_DE.UTF-8"), S("LANGUAGE=fr:ja")}
                                    << QStringList{S("fr"), S("ja"), S("de_DE")} << S("ja");
    // English needs no translation, so the search ends there: with "en_GB:ja" the Japanese after
    // it must not be taken, nor that of LANG.
    QTest::newRow("English first in LANGUAGE")
        << QStringList{S("LANG=ja_JP.UTF-8"), S("LANGUAGE=en_GB:ja")} << none << QString();
    QTest::newRow("English locale") << QStringList{S("LANG=en_US.UTF-8")} << none << QString();
    // The language is still reported as asked for; only the look-up of a translation comes back
    // empty.
    QTest::newRow("a language without a translation")
        << QStringList{S("LANG=de_DE.UTF-8")} << QStringList{S("de_DE")} << QString();
}

void WindowTextsTest::languagesFromTheEnvironment() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, languages);
    QFETCH(QString, installed);
    // All the variables that the rows set. Each is cleared first, or the LANG that CTest runs this
    // under would leak into rows that leave it out.
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> saved;
    for (const char* name : names) {
        saved << qgetenv(name);
        qunsetenv(name);
    }
    for (const QString& setting : environment) {
        // Split at the first equals sign only: "LANG=ja_JP.UTF-8" gives the name LANG and the
        // value "ja_JP.UTF-8", and a further equals sign would stay in the value.
        qputenv(setting.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                setting.section(QLatin1Char('='), 1).toLocal8Bit());
    }
    const QStringList found = UiLanguagesFromEnvironment();
    for (qsizetype i = 0; i < std::ssize(names); ++i) {
        // Put back before the first QCOMPARE, which leaves the function when it fails. Later tests
        // read LANG again through Japanese().
        qputenv(names[i], saved[i]);
    }

    QCOMPARE(found, languages);
    // The list just read is handed on, so the row checks both steps: which languages are asked
    // for, and which translation is found for them.
    const WindowTranslations translations(found);
    QCOMPARE(translations.Language(), installed);
}

// A translation installed in a data folder is found before those built into
// the program: one for a language it has none for, here a copy of the
// Japanese in the user's own data folder.
void WindowTextsTest::anInstalledTranslationIsFound() {
    // qgetenv gives an empty array both for an unset variable and for an empty one, so the
    // optional keeps the two apart and an unset variable is unset again at the end.
    const std::optional<QByteArray> saved = qEnvironmentVariableIsSet("XDG_DATA_HOME")
                                                ? std::optional(qgetenv("XDG_DATA_HOME"))
                                                : std::nullopt;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_sandbox->Path()));
    const QString folder = Folder() + S("/quillmere/translations");
    // The counter-check: without the file no translation answers to "zz", so the later find can
    // only come from the copy.
    QCOMPARE(WindowTranslations({S("zz")}).Language(), QString());

    QVERIFY(QDir().mkpath(folder));
    // The user's folder must be searched first; this is what lets an installed file go before a
    // built-in one.
    QCOMPARE(TranslationFolders().first(), folder);
    // QFile::copy doesn't overwrite, so the target must not exist yet.
    QVERIFY(QFile::copy(S(":/i18n/quillmere_ja.qm"), folder + S("/quillmere_zz.qm")));
    // Asked for "zz_ZZ", it must fall back to the file for "zz". The answer is still "ja", because
    // the language told is that of the file's content and not that of its name.
    const QString found = WindowTranslations({S("zz_ZZ")}).Language();
    if (saved) {
        qputenv("XDG_DATA_HOME", *saved);
    } else {
        qunsetenv("XDG_DATA_HOME");
    }
    QCOMPARE(found, S("ja"));
}

// Every identity the core gives its messages, with sample values: one that
// the translations lack would show in English, and one whose window source
// has other words than the core's would show English of its own under LANG=C.
void WindowTextsTest::everyCoreTextIsTranslated() {
    for (int row = 1; row < static_cast<int>(MessageId::Count); ++row) {
        const auto id = static_cast<MessageId>(row);
        // A kind name's value is the kind table's English name.
        std::vector<CoreMessage> values;
        for (const char* value : {"2000-123456", "/tmp/a b", "7"}) {
            values.push_back(CoreMessage::Plain(value));
        }
        if (id == MessageId::KindName) {
            values = {CoreMessage::Plain("Registered utility model")};
        }
        const CoreMessage message(id, std::move(values));
        const QString shown = WindowText(message);
        const QString english = QString::fromStdString(message.Text());
        QVERIFY2(!english.isEmpty(), EnglishPattern(id));
        QVERIFY2((shown != english) == Japanese(), qPrintable(shown));
        if (id != MessageId::KindName) {
            QCOMPARE(WindowSource(id), EnglishPattern(id));
        }
    }
}

void WindowTextsTest::numbersStayAsTheyAre_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("shown");

    QTest::newRow("place holders and pattern characters in the number")
        << static_cast<int>(MessageId::NumberDownloadFailed) << QStringList{S("%2 (.*)+ %1")}
        << In({"%2 (.*)+ %1 Failed to download, please try again.",
               "%2 (.*)+ %1 をダウンロードできませんでした。\nもう一度お試しください。"});
    QTest::newRow("a number with the pattern's own words")
        << static_cast<int>(MessageId::DocumentStatus)
        << QStringList{S("A No. 3 Page......"), S("12")}
        << In({"Downloading A No. 3 Page...... No. 12......",
               "A No. 3 Page...... をダウンロード中（12 ページ目）……"});
    QTest::newRow("full-width and blanks")
        << static_cast<int>(MessageId::NumberNoSuchPatent) << QStringList{S("  ２０００ー１")}
        << In({"  ２０００ー１ Failed to download, the patent "
               "doesn't exist.",
               "  ２０００ー１ をダウンロードできませんでした。\n該"
               "当する文献が見つかりません。"});
    QTest::newRow("a path") << static_cast<int>(MessageId::ResultLogFailed)
                            << QStringList{S("/tmp/a b/dl.log")}
                            << In({"Failed to write the result log /tmp/a b/dl.log.",
                                   "結果ログに書き込めませんでした：\n/tmp/a b/dl.log"});
    QTest::newRow("a text without an identity")
        << static_cast<int>(MessageId::None) << QStringList{S("Something else.")}
        << S("Something else.");
}

void WindowTextsTest::numbersStayAsTheyAre() {
    QFETCH(int, id);
    QFETCH(QStringList, values);
    QFETCH(QString, shown);
    std::vector<CoreMessage> parts;
    for (const QString& value : values) {
        parts.push_back(CoreMessage::Plain(value.toStdString()));
    }
    const CoreMessage message = static_cast<MessageId>(id) == MessageId::None
                                    ? parts.front()
                                    : CoreMessage(static_cast<MessageId>(id), std::move(parts));
    QCOMPARE(WindowText(message), shown);
}

// The EPO's messages, some of them holding a message of their own (the
// reason there was no token, the quota used up, the kind's name), each part
// in the window's language; libcurl's and the EPO's own words as they are.
void WindowTextsTest::messagesOfTheSecondService() {
    const std::pair<CoreMessage, Text> kMessages[] = {
        {{MessageId::NumberUntrusted, {"2000-123456", "SSL certificate problem: self-signed"}},
         {"2000-123456 Failed to connect, the EPO's certificate could not be verified: SSL "
          "certificate problem: self-signed.",
          "2000-123456：接続できませんでした。\nEPO の証明書を検証できませんでした（SSL "
          "certificate problem: self-signed）。"}},
        {{MessageId::NoTokenNoAnswer, {MessageId::ConnectFailed}},
         {"No access token from the EPO: Failed to connect, please check the network.",
          "EPO からアクセストークンを取得できませんでした。\nサーバーに接続できませんでした。\nネ"
          "ットワークの設定を確認してください。"}},
        {{MessageId::NumberTokenFailure,
          {"2000-123456", CoreMessage(MessageId::NoTokenQuota, {MessageId::DailyQuota})}},
         {"2000-123456 No access token from the EPO: the daily quota for requests without a key "
          "is used up.",
          "2000-123456：\nEPO からアクセストークンを取得できませんでした。\nキーなしの要求の 1 "
          "日の上限を使い切りました。"}},
        {{MessageId::NoTokenKeyRefused, {MessageId::OriginTyped}},
         {"No access token from the EPO: the key or secret was refused; check the key and secret "
          "typed in the window.",
          "EPO からアクセストークンを取得できませんでした。\nキーまたはシークレットが拒否されまし"
          "た。\n次を確認してください：\nウィンドウで入力したキーとシークレット"}},
        {{MessageId::KindNoCounterpart,
          {CoreMessage(MessageId::WithName,
                       {"U", CoreMessage(MessageId::KindName, {"Registered utility model"})})}},
         {"The kind U (Registered utility model) has no counterpart at the EPO: choose another "
          "kind, or give the number with its country and kind (JP2000123456A).",
          "種別 U（登録実用新案公報（実登）） は EPO にありません。\n別の種別を選んでください。\n"
          "または、国と種別を付けた番号を入力してください\n（JP2000123456A）。"}},
        {{MessageId::TextElsewhere, {"EP2643642A1", "WO2012070004A1", "22"}},
         {"EP2643642A1: the EPO holds its text as WO2012070004A1 (22 pages).",
          "EP2643642A1：EPO では本文が WO2012070004A1（22 ページ）として収録されています。"}},
    };
    for (const auto& [message, text] : kMessages) {
        QCOMPARE(WindowText(message), In(text));
        QCOMPARE(message.Text(), std::string(text.english));
    }
}

void WindowTextsTest::controls() {
    QCOMPARE(m_dlg->windowTitle(), S("Quillmere"));
    for (const auto& [symbol, text] : kControls) {
        QCOMPARE(TextOf(m_dlg->findChild<QWidget*>(S(symbol))), In(text));
    }
    QStringList labels;
    for (const QWidget* label : m_dlg->findChildren<QWidget*>(S("IDC_STATIC"))) {
        labels << TextOf(label);
    }
    QStringList expected;
    for (const Text& text : kLabels) {
        expected << In(text);
    }
    labels.sort();
    expected.sort();
    QCOMPARE(labels, expected);
    for (const auto& [symbol, text] : kAccessibleNames) {
        QCOMPARE(m_dlg->findChild<QWidget*>(S(symbol))->accessibleName(), In(text));
    }
    const auto* services = m_dlg->findChild<QComboBox*>(S("IDC_SERVICE"));
    QCOMPARE(services->count(), static_cast<int>(std::size(kServices)));
    for (int row = 0; row < services->count(); ++row) {
        QCOMPARE(services->itemText(row), In(kServices[row]));
    }
    const QList<QAction*> menu = m_dlg->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(),
             In({"About Quillmere(&A)...", "Quillmere のバージョン情報(&A)..."}));
}

// No text is cut off: each control is at least as wide as its text needs,
// and none covers another (the group box's frame surrounds them).
void WindowTextsTest::textsFitTheirControls() {
    CAboutDlg about;
    for (const QDialog* dialog :
         {static_cast<QDialog*>(m_dlg.get()), static_cast<QDialog*>(&about)}) {
        // Direct children only: the inner parts of a control, such as the viewport of a text
        // field, lie within it by nature and would count as covering it.
        const QList<QWidget*> controls =
            dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget* widget : controls) {
            // The frame surrounds other controls, so the overlap check would fail on it; its title
            // is measured by itself below.
            if (qobject_cast<const QGroupBox*>(widget)) {
                continue;
            }
            // The size hint follows from the text and the font, so the Japanese run measures other
            // widths than the English one. A control without a text may be narrower than its hint.
            QVERIFY2(TextOf(widget).isEmpty() || widget->sizeHint().width() <= widget->width(),
                     qPrintable(TextOf(widget) + S(": needs ") +
                                QString::number(widget->sizeHint().width()) + S(", has ") +
                                QString::number(widget->width())));
            // A direct child's geometry is in the dialog's coordinates, so it can be held against
            // rect() as it is.
            QVERIFY(dialog->rect().contains(widget->geometry()));
            for (const QWidget* other : controls) {
                QVERIFY2(other == widget || qobject_cast<const QGroupBox*>(other) ||
                             !other->geometry().intersects(widget->geometry()),
                         qPrintable(other->objectName() + S(" covers ") + widget->objectName()));
            }
        }
    }
    const auto* frame = m_dlg->findChild<QGroupBox*>(S("IDC_STATIC"));
    // The title has to be narrower than the frame, not just as wide, since the frame's line goes
    // on beside it.
    QVERIFY(frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width());
}

void WindowTextsTest::kindList() {
    // Checked first: a longer list would make the loop below read past the end of kKinds.
    QCOMPARE(m_dlg->m_comboType->count(), static_cast<int>(std::size(kKinds)));
    for (int row = 0; row < m_dlg->m_comboType->count(); ++row) {
        QCOMPARE(m_dlg->m_comboType->itemText(row), In(kKinds[row]));
    }
}

void WindowTextsTest::aboutBox() {
    CAboutDlg about(m_dlg.get());
    QCOMPARE(about.windowTitle(), S("Quillmere"));
    QStringList texts;
    for (const QWidget* label : about.findChildren<QLabel*>(S("IDC_STATIC"))) {
        texts << TextOf(label);
    }
    texts.sort();
    // The empty string is for the label that shows no text. As in controls(), the labels share a
    // name and are compared sorted.
    QStringList expected{
        QString(), S("Quillmere V1.0"),
        In({"Patent documents as PDF files.", "特許・実用新案の公報を PDF で保存します。"})};
    expected.sort();
    QCOMPARE(texts, expected);
    QCOMPARE(TextOf(about.findChild<QPushButton*>(S("IDOK"))), S("OK"));
}

void WindowTextsTest::refusals_data() {
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("folder"); // relative to the sandbox; "-" for an empty field
    QTest::addColumn<bool>("halfProxy");
    QTest::addColumn<QString>("message");

    QString tooMany;
    for (int i = 1; i <= 31; ++i) {
        tooMany += QString::number(i) + QLatin1Char('\n');
    }
    QTest::newRow("31 numbers") << tooMany << S("-") << false
                                << In({"Max tasks is 30!",
                                       "一度に指定できる番号は 30 件までです。"});
    QTest::newRow("no numbers") << QString() << S("-") << false
                                << In({"Please input patents.", "文献番号を入力してください。"});
    QTest::newRow("no folder") << S("1") << S("-") << false
                               << In({"Please choose a path to keep documents.",
                                      "保存先フォルダーを指定してください。"});
    QTest::newRow("missing folder")
        << S("1") << S("missing") << false
        << In({"The path doesn't exist.", "指定された保存先フォルダーが見つかりません。"});
    QTest::newRow("folder outside ASCII")
        << S("1") << S("特許") << false
        << In({"Please make sure the path is in English!",
               "保存先のパスは半角の英数字と記号だけにしてください。"});
    QTest::newRow("half a proxy") << S("1") << QString() << true
                                  << In({"Please input server IP and server port.",
                                         "プロキシのアドレスとポート番号を入力してください。"});
}

void WindowTextsTest::refusals() {
    QFETCH(QString, numbers);
    QFETCH(QString, folder);
    QFETCH(bool, halfProxy);
    QFETCH(QString, message);
    // Made for every row, and mkdir fails on a folder that exists, so each row needs a fresh
    // sandbox.
    QVERIFY(::mkdir(m_sandbox->File("特許").c_str(), 0777) == 0);

    m_dlg->m_editPatents->setPlainText(numbers);
    m_dlg->m_editSaveFolder->setText(folder == S("-") ? QString() : Folder() + S("/") + folder);
    // The other rows get a complete proxy, so that the proxy can't be what they are refused for.
    EnterProxy(S("127.0.0.1"), halfProxy ? QString() : S("8080"));
    PressDownload();

    // Exactly one box: the first check that fails ends the attempt, and no job is started.
    QCOMPARE(BoxTexts(), QStringList{message});
    QVERIFY(!g_bDownloading);
}

void WindowTextsTest::folderPicker() {
    QStringList titles;
    int picks = 0;
    SetFolderPickerHookForTesting([&](QWidget*, const QString& title) {
        titles << title;
        // A folder outside ASCII first, then a cancel.
        return ++picks == 1 ? Folder() + S("/特許") : QString();
    });
    QTest::mouseClick(m_dlg->findChild<QPushButton*>(S("IDC_BROWSE")), Qt::LeftButton);
    SetFolderPickerHookForTesting({});

    const QString title = In({"Choose a path to save documents.", "保存先フォルダーの選択"});
    QCOMPARE(titles, (QStringList{title, title}));
    // The picker's own texts: its type column for a folder, which Qt's
    // catalogue lacks, and the word for folder that the window uses.
    QCOMPARE(QFileIconProvider().type(QFileInfo(Folder())), In({"Folder", "フォルダー"}));
    QCOMPARE(QFileDialog::tr("New Folder"), In({"New Folder", "新しいフォルダー"}));
    QCOMPARE(QFileDialog::tr("Directory:"), In({"Directory:", "フォルダー:"}));
    QCOMPARE(BoxTexts(), QStringList{In({"Please make sure the path is in English!",
                                         "保存先のパスは半角の英数字と記号だけにしてください。"})});
}

// The job's messages and status lines keep the number they name; dl.log
// stays as it is in every language.
void WindowTextsTest::messagesAndStatusLinesOfAJob() {
    QStringList statusLines;
    m_answer = [&](QMessageBox&) {
        statusLines << m_dlg->m_staticStatus->text();
        return QMessageBox::Ok;
    };
    EnterJob(S("X-MISSING\nX-NO-MID\nX-NO-LINK\nX-NO-PI\nX-RESULT-ERROR\n2000-123456"));
    PressDownload();
    QCOMPARE(m_dlg->m_staticStatus->text(), In({"Downloading......", "ダウンロード中……"}));
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(),
             (QStringList{
                 In({"X-MISSING Failed to download, the patent doesn't exist.",
                     "X-MISSING をダウンロードできませんでした。\n該当する文献が見つかりません。"}),
                 In({"X-NO-MID Failed to download, please try again.",
                     "X-NO-MID をダウンロードできませんでした。\nもう一度お試しください。"}),
                 In({"X-NO-LINK Failed to download, please try again.",
                     "X-NO-LINK をダウンロードできませんでした。\nもう一度お試しください。"}),
                 In({"No PDF for X-NO-PI", "X-NO-PI の PDF がありません。"}),
                 In({" Server Error, please try later.",
                     "サーバーエラーが発生しました。\nしばらくしてから再度お試しください。"}),
                 In(kFinished)}));
    QCOMPARE(
        statusLines.mid(0, 5),
        (QStringList{
            In({"Downloading X-MISSING Page......", "X-MISSING をダウンロード中……"}),
            In({"Downloading X-NO-MID Page......", "X-NO-MID をダウンロード中……"}),
            In({"Downloading X-NO-LINK No. 1......", "X-NO-LINK をダウンロード中（1 ページ目）……"}),
            In({"Downloading X-NO-PI Page......", "X-NO-PI をダウンロード中……"}),
            In({"Downloading X-RESULT-ERROR Page......", "X-RESULT-ERROR をダウンロード中……"})}));
    QCOMPARE(DlLogLines(), (QStringList{S("X-MISSING Failed"), S("X-NO-MID Failed"),
                                        S("X-NO-LINK Failed"), S("X-NO-PI Failed"),
                                        S("X-RESULT-ERROR Failed"), S("2000-123456 Success")}));
}

void WindowTextsTest::cancelAndClose() {
    QStringList buttons;
    m_answer = [&](QMessageBox& box) {
        // The questions' buttons, not those of the closing message.
        if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
            buttons << box.button(QMessageBox::Ok)->text() << cancel->text();
        }
        // The close is answered Cancel, the cancel OK.
        return box.text() == In(kConfirmClose) ? QMessageBox::Cancel : QMessageBox::Ok;
    };
    EnterJob(S("X-PDF-SLOW"));
    PressDownload();
    QCOMPARE(m_dlg->m_btnDownload->text(), In(kCancelCaption));
    QTRY_COMPARE(
        m_dlg->m_staticStatus->text(),
        In({"Downloading X-PDF-SLOW No. 1......", "X-PDF-SLOW をダウンロード中（1 ページ目）……"}));
    m_dlg->close();
    QVERIFY(m_dlg->isVisible());
    PressDownload();
    QVERIFY(WaitForJobEnd());

    QCOMPARE(BoxTexts(), (QStringList{In(kConfirmClose), In(kConfirmCancel), In(kCancelled)}));
    QCOMPARE(buttons,
             (QStringList{In(kQuitButton), In(kGoOnButton), In(kStopButton), In(kGoOnButton)}));
    QCOMPARE(m_dlg->m_btnDownload->text(), In({"Download", "ダウンロード"}));
    QCOMPARE(DlLogLines(), QStringList{S("X-PDF-SLOW Cancelled")});
}

void WindowTextsTest::sessionFailure() {
    EnterJob(S("2000-123456"));
    const LoopbackPort closed = ClosedPort();
    QVERIFY2(closed.number != 0, closed.why.c_str());
    EnterProxy(S("127.0.0.1"), QString::number(closed.number));
    PressDownload();
    QVERIFY(WaitForJobEnd());
    QCOMPARE(BoxTexts(), QStringList{In({" Failed to connect, please check the network.",
                                         "サーバーに接続できませんでした。\nネットワークの設定を"
                                         "確認してください。"})});
}

void WindowTextsTest::helpAddressBox() {
    // No browser on PATH, and the offscreen platform has no default browser.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(m_sandbox->Path()));
    QTest::mouseClick(m_dlg->findChild<NotifyLabel*>(S("IDC_HELP_LINK")), Qt::LeftButton);
    qputenv("PATH", path);
    QCOMPARE(BoxTexts(),
             QStringList{In({"The online help could not be opened: no web browser was found. Its "
                             "address is:\n",
                             "ウェブブラウザーが見つからないため、\nオンラインヘルプを開けませんで"
                             "した。\nアドレスは次のとおりです：\n"}) +
                         S(HelpUrl)});
}

// No Japanese box breaks a line inside a word at the width Qt gives it: each of the
// core's texts, the refusals of a line, the questions and the window's own
// messages, shown through the window's own box functions.
void WindowTextsTest::boxesBreakOnlyBetweenWords() {
    if (!Japanese()) {
        // English breaks where Qt breaks it: at blanks, and in a path.
        QSKIP("the Japanese texts' line breaks");
    }
    QStringList broken;
    m_answer = [&](QMessageBox& box) {
        broken << BreaksInsideWords(box);
        return QMessageBox::Ok;
    };
    // Every word of a message is translated; only the words of others (the
    // system's, libcurl's) stand in it as they came.
    const QRegularExpression english(S("\\b(the|is|was|could|not|your|give|check|used|in)\\b"));
    const std::vector<CoreMessage> messages = CoreBoxMessages();
    for (const CoreMessage& message : messages) {
        ShowStandardMessage(m_dlg.get(), WindowText(message));
        QVERIFY2(!english.match(WindowText(message)).hasMatch(), qPrintable(WindowText(message)));
    }
    const std::vector<CoreMessage> refusals = LineRefusals();
    for (const CoreMessage& refusal : refusals) {
        ShowStandardMessage(m_dlg.get(),
                            CMainDlg::tr("Line %1: %2").arg(30).arg(WindowText(refusal)));
    }
    ConfirmBox(m_dlg.get(), CMainDlg::tr("Confirm to cancel?"));
    ConfirmBox(m_dlg.get(), CMainDlg::tr("Confirm to close?"));
    ShowSelectableMessage(m_dlg.get(),
                          QCoreApplication::translate("OnlineHelp",
                                                      "The online help could not be opened: no "
                                                      "web browser was found. Its address is:\n%1")
                              .arg(S(HelpUrl)));
    ShowStandardMessage(m_dlg.get(), QCoreApplication::translate(
                                         "COpsKeyDlg", "The key could not be kept in the desktop's "
                                                       "keyring (%1); it serves this job only.")
                                         .arg(S("no Secret Service answers")));
    QCOMPARE(m_boxes.size(), static_cast<qsizetype>(messages.size() + refusals.size() + 4));
    for (const QString& line : broken) {
        qWarning("broken inside a word: %s", qPrintable(line));
    }
    QCOMPARE(broken.size(), 0);
}

// The translations are installed as the program does it, before the window.
int main(int argc, char** argv) {
    // Done once for the whole run, ahead of the application object and of any job.
    InitHttpClient();
    QApplication application(argc, argv);
    // Kept for as long as the tests run. QTEST_MAIN would make only the QApplication, and the
    // windows would then stay in English.
    const CMainApp app{QString()};
    WindowTextsTest test;
    // The number of failed tests becomes the exit code, so CTest sees 0 only if all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "window_texts_test.moc"
