/*
 * Scans the command line for help and version, then settles the platform, and reports through
 * BeforeQt whether the program ends or goes on. The display servers are probed only after the
 * whole scan, so help and version work without a desktop session. A platform named by the user
 * skips the probing altogether.
 */
#include "ui/start_options.h"

#include "settings.h"
#include "ui/platform_choice.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr char kUsage[] =
    "Usage: quillmere [OPTION]...\n"
    "Download Japanese patent documents as PDF files, in a window.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "The standard options of Qt programs are understood too, such as -platform NAME.\n"
    "The window needs a desktop session (DISPLAY or WAYLAND_DISPLAY); quillmere-cli\n"
    "runs the same jobs in a terminal without one. On Wayland the window uses Qt's\n"
    "Wayland platform (Debian package qt6-wayland) when it is installed, otherwise\n"
    "X11 through Xwayland; QT_QPA_PLATFORM=xcb or -platform xcb chooses X11.\n";

// A variable set to the empty string counts as not set.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

BeforeQt AnswerBeforeQt(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    bool platformGiven = IsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            Write(out, kUsage);
            return {0, {}};
        }
        if (argument == "--version") {
            Write(out, std::string("quillmere (") + ProductTitle + ") " + ProductVersion + "\n");
            return {0, {}};
        }
        // Only the option's presence is noted, not its value, and the scan goes on, so a later
        // --help is still answered.
        platformGiven = platformGiven || argument == "-platform" || argument == "--platform";
    }
    if (platformGiven) {
        // No exit status and no platform: the window starts and the user's choice stands.
        return {};
    }
    const DesktopsFound desktops = FindDesktops();
    std::string platform = ChoosePlatform(desktops);
    if (platform.empty()) {
        Write(err, NoDisplayMessage(desktops));
        return {1, {}};
    }
    return {std::nullopt, std::move(platform)};
}
