// The folder picker behind the "Browse..." button. Uses Qt, so it is built
// into the window library, not the core.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

// Shows the picker, modal to owner, until the user picks a folder whose path
// passes IsAsciiPath or cancels; every other pick is refused with a message
// and the picker shows again. Returns the path's bytes, or the empty text when
// the user cancelled.
std::string BrowseForSaveFolder(QWidget* owner);

// While set, the hook stands in for the picker: it receives the owner and the
// picker's title and returns the chosen folder, or the empty text for a
// cancel. An empty hook puts the real picker back.
using FolderPickerHook = std::function<QString(QWidget* owner, const QString& title)>;
void SetFolderPickerHookForTesting(FolderPickerHook hook);
