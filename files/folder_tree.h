// Removal of a folder together with everything below it.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    unsigned char type; // d_type of readdir(3), DT_UNKNOWN where the file system gives none
};

// The entries of the folder open as the descriptor folder, "." and ".." left
// out, read in full before the caller acts on any of them (removing entries
// while a folder is read may make the reading skip others). The descriptor
// keeps its position and stays open.
std::vector<FolderEntry> ReadFolderEntries(int folder);

// Removes the folder at path and everything in it, deepest entries first. What
// the file system refuses to remove stays, and so do the folders that hold it;
// nothing is reported. A symbolic link is removed as a link and never followed,
// also when path itself names one. A separator at the end of path changes
// nothing; a path that does not exist, or names a file, is left alone.
void DeleteFolderTree(std::string path);
