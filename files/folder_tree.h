// Removal of a folder together with everything below it.
#pragma once

#include <string>

// Removes the folder at path and everything in it, deepest entries first. What
// the file system refuses to remove stays, and so do the folders that hold it;
// nothing is reported. A symbolic link is removed as a link and never followed,
// also when path itself names one. A separator at the end of path changes
// nothing; a path that does not exist, or names a file, is left alone.
void DeleteFolderTree(std::string path);
