// quillmere-cli: jobs from the terminal, with the checks, messages and dl.log
// of the window's Download command.
#include "cli/cancel_signals.h"
#include "cli/command_line_input.h"
#include "cli/named_messages.h"
#include "cli/ops_setup.h"
#include "cli/options.h"
#include "cli/result_log_reader.h"
#include "cli/run_job.h"
#include "cli/run_list.h"
#include "cli/terminal_window.h"
#include "cli/usage.h"
#include "client/fetch_limits.h"
#include "client/trace.h"
#include "engine/job/document_service.h"
#include "engine/runner/engine_start.h"
#include "engine/runner/report_file.h"
#include "files/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The error of the write, or 0.
int Print(std::FILE* stream, const std::string& text) {
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
    return written ? 0 : (errno != 0 ? errno : EIO);
}

// A standard output that could not be written (closed, or read by a program
// that has gone) lost what was meant for it: the run must not look like one
// whose output all arrived.
int WithOutputChecked(int status, int error) {
    if (error == 0) {
        return status;
    }
    Print(stderr, std::string(kProgram) + "write error: " + std::strerror(error) + "\n");
    return WorseExitStatus(status, kExitOutputFailed);
}

// The numbers that the dl.log or report named by --retry-failed did not
// save (with a report's kinds), or nothing when it cannot be used (said on
// standard error).
std::optional<RetryList> RetryNumbers(const std::string& path) {
    const RetryFile file = ReadRetryFile(path);
    switch (file.status) {
    case RetryFileStatus::Unreadable:
        Print(stderr, std::string(kProgram) + "option '--retry-failed': cannot read " + path +
                          ": " + std::strerror(file.error) + "\n");
        return std::nullopt;
    case RetryFileStatus::NotResultLog:
        Print(stderr, std::string(kProgram) + "option '--retry-failed': " + path +
                          (file.report ? " is not a report\n" : " is not a dl.log\n"));
        return std::nullopt;
    case RetryFileStatus::Read:
        break;
    }
    for (const std::size_t line : file.list.malformedLines) {
        Print(stderr, std::string(kProgram) + "option '--retry-failed': " + path + " line " +
                          std::to_string(line) +
                          (file.report ? " is not a report line; ignored\n"
                                       : " is not a result line; ignored\n"));
    }
    return file.list;
}

} // namespace

int main(int argc, char** argv) {
    PlugClosedStandardStreams();
    StartDownloadEngine();

    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        Print(
            stderr,
            kProgram + parsed.error +
                (parsed.badValue ? "\n" : "\nTry 'quillmere-cli --help' for more information.\n"));
        return kExitRefused;
    }
    const CliOptions& options = *parsed.options;
    if (options.help) {
        return WithOutputChecked(0, Print(stdout, UsageText()));
    }
    if (options.version) {
        return WithOutputChecked(0, Print(stdout, VersionText()));
    }
    if (options.listTypes) {
        return WithOutputChecked(0, Print(stdout, KindListText()));
    }

    RetryList retry;
    if (options.retryFailedFile) {
        std::optional<RetryList> numbers = RetryNumbers(*options.retryFailedFile);
        if (!numbers) {
            return kExitRefused;
        }
        retry = std::move(*numbers);
    }

    // Chosen once, and kept for the whole run: with OPS one token and one
    // pacing for all its jobs.
    const ChosenService chosen = ChooseService(options);
    if (!chosen.service) {
        Print(stderr, chosen.refusal + "\n");
        return kExitRefused;
    }
    DocumentService& service = *chosen.service;

    NumberSource numbers(options, service, retry.numbers, retry.kinds);
    const CheckedInput checked = CheckJobInput(options, numbers);
    // Nothing failed last time and nothing else was asked for: all is done.
    if (!checked.input && options.retryFailedFile && checked.refusal.Id() == MessageId::NoNumbers) {
        return kExitAllSaved;
    }
    if (!checked.input) {
        Print(stderr, RefusalLine(checked.refusal, SaveFolderOf(options)) + "\n");
        return kExitRefused;
    }

    TerminalWindow terminal(stdout, stderr, ::isatty(STDERR_FILENO) == 1, options.quiet);
    if (options.verbose) {
        SetTraceSink([&terminal](const std::string& url) { terminal.WriteTrace(url); });
        SetConnectionTraceSink([&terminal](const std::string& note) { terminal.WriteTrace(note); });
    } else {
        SetTraceSink({});
    }
    FetchLimits limits = CurrentFetchLimits();
    limits.documentTimeout = options.maxTime;
    SetFetchLimits(limits);
    InstallCancelHandlers();
    ListSettings settings;
    settings.noClobber = options.noClobber;
    settings.pacing.tries = options.tries;
    settings.pacing.retryWait = options.retryWait;
    settings.pacing.wait = options.wait;
    std::optional<ReportFile> report;
    if (options.reportFile) {
        settings.report = &report.emplace(*options.reportFile);
    }
    const int status = RunNumberList(*checked.input, numbers, service, settings, terminal);
    return WithOutputChecked(status, terminal.OutputError());
}
