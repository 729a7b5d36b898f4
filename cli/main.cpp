// quillmere-cli: one job from the terminal, with the checks, messages and
// dl.log of the window's Download command.
#include "cli/cancel_signals.h"
#include "cli/job_input.h"
#include "cli/options.h"
#include "cli/run_job.h"
#include "cli/terminal_window.h"
#include "cli/usage.h"
#include "client/fetch.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void Print(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    InitHttpClient();

    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        Print(stderr, "quillmere-cli: " + parsed.error +
                          "\nTry 'quillmere-cli --help' for more information.\n");
        return kExitRefused;
    }
    const CliOptions& options = *parsed.options;
    if (options.help) {
        Print(stdout, UsageText());
        return 0;
    }
    if (options.version) {
        Print(stdout, VersionText());
        return 0;
    }
    if (options.listTypes) {
        Print(stdout, KindListText());
        return 0;
    }

    const CheckedInput checked = CheckJobInput(options);
    if (!checked.input) {
        Print(stderr, checked.refusal + "\n");
        return kExitRefused;
    }

    TerminalWindow terminal(stdout, stderr, ::isatty(STDERR_FILENO) == 1);
    if (options.verbose) {
        SetTraceSink([&terminal](const std::string& url) { terminal.WriteTrace(url); });
    } else {
        SetTraceSink({});
    }
    InstallCancelHandlers();
    return RunJob(*checked.input, terminal);
}
