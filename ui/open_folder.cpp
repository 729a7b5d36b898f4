/*
 * Turns a folder name in the file system's byte encoding into a file URL and hands it to the test
 * hook or, when none is set, to the desktop.
 */
#include "ui/open_folder.h"

#include "ui/desktop_open.h"
#include "ui/gui_thread.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

FolderOpenerHook& Hook() {
    static FolderOpenerHook hook;
    return hook;
}

} // namespace

void OpenSaveFolder(const std::string& folder) {
    ExpectGuiThread();
    QString path = QFile::decodeName(QByteArray::fromStdString(folder));
    // The file manager does not share our current folder.
    if (QDir::isRelativePath(path)) {
        // With the current folder /home/u, "out" becomes /home/u/out.
        path = QFileInfo(path).absoluteFilePath();
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (Hook()) {
        Hook()(url);
        return;
    }
    OpenWithDesktop(url);
}

void SetFolderOpenerHookForTesting(FolderOpenerHook hook) {
    Hook() = std::move(hook);
}
