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
