// What the window program answers before Qt starts: its help and version,
// and the lack of a display, which Qt would meet with its platform plugin's
// error and an abort.
#pragma once

#include <cstdio>
#include <optional>

// The exit status when the program ends here, having written its answer to
// out (help, version) or err (no display); nothing when the window starts.
// Qt's own options (-platform NAME, ...) are left to Qt; with -platform or
// QT_QPA_PLATFORM a platform is chosen, and no display is asked for.
std::optional<int> AnswerBeforeQt(int argc, const char* const* argv, std::FILE* out,
                                  std::FILE* err);
