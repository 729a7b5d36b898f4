// What the window program answers before Qt starts: its help and version,
// and the lack of a display, which Qt would meet with its platform plugin's
// error and an abort.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

struct BeforeQt {
    // The exit status when the program ends here, having written its answer
    // to out (help, version) or err (no display); nothing when the window
    // starts.
    std::optional<int> exitStatus;
    // The platform to ask Qt for (-platform), chosen from the desktops found
    // (ui/platform_choice.h); empty when the user chose one.
    std::string platform;
};

// Qt's own options (-platform NAME, ...) are left to Qt; with -platform or
// QT_QPA_PLATFORM the user has chosen a platform, and no display is asked for.
BeforeQt AnswerBeforeQt(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
