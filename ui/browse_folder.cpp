#include "ui/browse_folder.h"

#include "engine/runner/job_input.h"
#include "files/ascii_path.h"
#include "ui/core_texts.h"
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

namespace {

FolderPickerHook& Hook() {
    static FolderPickerHook hook;
    return hook;
}

QString PickFolder(QWidget* owner, const QString& title) {
    if (Hook()) {
        return Hook()(owner, title);
    }
    // No start folder: the picker opens where it opens by default, not at
    // the folder the "Save to" field names.
    return QFileDialog::getExistingDirectory(owner, title);
}

// Qt's own texts of the folder picker in the window's words: Qt's Japanese
// catalogue says フォルダ and ディレクトリ where the window says フォルダー,
// and lacks the type column's "Folder". The window's translations are asked
// before Qt's.
[[maybe_unused]] constexpr const char* kPickerTexts[][2] = {
    QT_TRANSLATE_NOOP3("QAbstractFileIconProvider", "Folder", "All other platforms"),
    QT_TRANSLATE_NOOP3("QFileDialog", "Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "File Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "New Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "&New Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Create a New Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Create New Folder", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Parent Directory", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Go to the parent directory", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Find Directory", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Directories", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Directory:", ""),
    QT_TRANSLATE_NOOP3("QFileDialog", "Could not delete directory.", ""),
    QT_TRANSLATE_NOOP3("QFileDialog",
                       "%1\nDirectory not found.\nPlease verify the correct directory name was "
                       "given.",
                       ""),
};

} // namespace

std::string BrowseForSaveFolder(QWidget* owner) {
    const QString title =
        QCoreApplication::translate("BrowseForSaveFolder", "Choose a path to save documents.");
    for (;;) {
        const QString folder = PickFolder(owner, title);
        if (folder.isEmpty()) {
            return {};
        }
        // The bytes the file system knows the folder by.
        std::string path = QFile::encodeName(folder).toStdString();
        if (IsAsciiPath(path)) {
            return path;
        }
        ShowStandardMessage(owner, WindowText(MessageId::NotAscii));
    }
}

void SetFolderPickerHookForTesting(FolderPickerHook hook) {
    Hook() = std::move(hook);
}
