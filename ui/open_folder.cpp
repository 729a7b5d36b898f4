#include "ui/open_folder.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace {

FolderOpenerHook& Hook() {
    static FolderOpenerHook hook;
    return hook;
}

} // namespace

void OpenSaveFolder(const std::string& folder) {
    const QUrl url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder)));
    if (Hook()) {
        Hook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void SetFolderOpenerHookForTesting(FolderOpenerHook hook) {
    Hook() = std::move(hook);
}
