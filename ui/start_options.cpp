#include "ui/start_options.h"

#include "settings.h"

#include <cstdlib>
#include <string>
#include <string_view>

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
    "runs the same jobs in a terminal without one.\n";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> AnswerBeforeQt(int argc, const char* const* argv, std::FILE* out,
                                  std::FILE* err) {
    bool platformGiven = IsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            Write(out, kUsage);
            return 0;
        }
        if (argument == "--version") {
            Write(out, std::string("quillmere (") + ProductTitle + ") " + ProductVersion + "\n");
            return 0;
        }
        platformGiven = platformGiven || argument == "-platform" || argument == "--platform";
    }
    if (!platformGiven && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        Write(err, "quillmere: no display (DISPLAY and WAYLAND_DISPLAY are unset): the window "
                   "needs a desktop session; quillmere-cli runs jobs without one\n");
        return 1;
    }
    return std::nullopt;
}
