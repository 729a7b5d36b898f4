#include "files/temp_folder.h"

#include "files/folder_tree.h"

#include <sys/stat.h>

bool JobTempFolder::Create() {
    // mkdir fails when anything at all is there, the user's own folder, a file
    // or a link, so the test and the creation cannot be told apart by a race.
    if (!m_created) {
        m_created = ::mkdir(m_path.c_str(), 0777) == 0;
    }
    return m_created;
}

void JobTempFolder::CleanUp() {
    if (m_created) {
        DeleteFolderTree(m_path);
        m_created = false;
    }
}
