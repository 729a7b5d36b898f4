// Opening the save folder for the user at the end of a job.
#pragma once

#include <functional>
#include <string>

class QUrl;

// Shows folder in the desktop's file manager; a relative folder is taken
// from the program's current folder. Nothing is reported when there is no
// file manager or it cannot be started.
void OpenSaveFolder(const std::string& folder);

// While set, the hook receives the folder's address in place of the desktop,
// so a test sees what would open without starting a file manager. An empty
// hook puts the desktop back.
using FolderOpenerHook = std::function<void(const QUrl& url)>;
void SetFolderOpenerHookForTesting(FolderOpenerHook hook);
