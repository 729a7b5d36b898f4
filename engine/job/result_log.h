// The result log: one line per number of a job, kept in memory while the job
// runs and appended to dl.log in the save folder when it ends.
#pragma once

#include "files/folder_place.h"

#include <ctime>
#include <string>

inline constexpr char kOutcomeSuccess[] = " Success";
inline constexpr char kOutcomeFailed[] = " Failed";
inline constexpr char kOutcomeCancelled[] = " Cancelled";

// The lines of the current job; written by the worker, emptied by the end of
// the job once they are in dl.log.
extern std::string g_strResultLog;

// The local time of when, as "%Y-%m-%d %H:%M:%S ": 19 characters and a blank.
std::string FormatResultTime(std::time_t when);

// stamp, the number as the job holds it, the outcome, CR LF; nothing between.
std::string FormatResultLine(const std::string& stamp, const std::string& number,
                             const char* outcome);

// Appends text byte for byte to the file at place (a name in an open folder,
// or a path), creating it when missing,
// while holding the file exclusively. False when the file cannot be opened
// (also when path is a symbolic link, a FIFO, a folder or anything else but a
// regular file, none of which is followed, created through or waited for) or
// the text could not be written completely; the file then keeps exactly what
// it held before.
[[nodiscard]] bool WriteResultLog(const std::string& text, const FolderPlace& place);
[[nodiscard]] inline bool WriteResultLog(const std::string& text, const std::string& path) {
    return WriteResultLog(text, FolderPlace{AT_FDCWD, path});
}
