// What is at a path, for tests that look at a folder before or after a job.
#pragma once

#include <string>

// Whether anything is at path; a symbolic link counts, wherever it points.
bool Exists(const std::string& path);

// Whether this folder's file system gives unnamed files (O_TMPFILE).
bool UnnamedFilesIn(const std::string& folder);
