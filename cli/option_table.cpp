/*
 * Holds the one list of command line options and writes the option part of the help from it.
 * ParseOptions searches the same list through OptionTable, so a name or value text changed here
 * changes both what is accepted and what is printed.
 */
#include "cli/option_table.h"

#include <array>

namespace {

// The value text also steers ParseOptions: an option takes a value exactly when this text is not
// empty. A new entry needs a case in Apply as well, because an option without one would be
// accepted there and change nothing.
constexpr std::array kOptions = {
    OptionSpec{'t', "type", Option::Type, "ROW|CODE",
               "document kind: a row 0-15 of the kind table or a code (A, B, C, N1, A1,\n"
               "H, U, U1, Y, Z, I; a code means its first row); default row 0"},
    OptionSpec{'s', "save-to", Option::SaveTo, "DIR", "save folder; default the current directory"},
    OptionSpec{'p', "proxy", Option::Proxy, "SERVER:PORT",
               "HTTP proxy for this job; default the system's settings"},
    OptionSpec{'f', "from", Option::From, "FILE",
               "also read numbers from FILE, one per line (\"-\" for standard input)"},
    OptionSpec{'n', "no-clobber", Option::NoClobber, "",
               "skip a number whose PDF in the save folder is already whole"},
    OptionSpec{0, "retry-failed", Option::RetryFailed, "FILE",
               "also take the numbers whose last line in the dl.log FILE\n"
               "ends \" Failed\" or \" Cancelled\" (in a report of\n"
               "--report: is failed or cancelled, each with its kind)"},
    OptionSpec{0, "report", Option::Report, "FILE",
               "append a JSON line for each number to FILE as it is\n"
               "finished: its outcome, reason, file, size and SHA-256"},
    OptionSpec{0, "tries", Option::Tries, "N",
               "try a number up to N times when the network or the service\n"
               "failed it; default 1"},
    OptionSpec{0, "retry-wait", Option::RetryWait, "SECONDS",
               "wait before the second try, doubled for each later one (5\n"
               "minutes at most); default 10"},
    OptionSpec{0, "wait", Option::Wait, "SECONDS", "wait between numbers; default 0"},
    OptionSpec{0, "batch", Option::Batch, "",
               "run more than 30 numbers as consecutive jobs of up to 30"},
    OptionSpec{0, "max-time", Option::MaxTime, "SECONDS",
               "give up a document that takes longer (0: never); default\n"
               "1800"},
    OptionSpec{'q', "quiet", Option::Quiet, "",
               "no status line and no result lines; failures still\n"
               "go to standard error"},
    OptionSpec{0, "list-types", Option::ListTypes, "",
               "print the 16 kinds, one per line: row, code and name"},
    OptionSpec{'v', "verbose", Option::Verbose, "",
               "write the address of every request, and whether it opens\n"
               "a new connection or reuses one, to standard error"},
    OptionSpec{0, "service", Option::Service, "ops|ipdl",
               "the service: ops, the EPO's Open Patent Services, with a\n"
               "key of your own, or ipdl; default ops when a key is\n"
               "found, else ipdl"},
    OptionSpec{0, "ops-url", Option::OpsUrl, "URL",
               "the OPS base; default QUILLMERE_OPS_URL, else\n"
               "https://ops.epo.org/3.2"},
    OptionSpec{0, "ops-credentials", Option::OpsCredentials, "FILE",
               "read the OPS key and secret from FILE's first line,\n"
               "KEY:SECRET (a file only you can read); default the\n"
               "variables QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET,\n"
               "the desktop's keyring, then the file\n"
               "~/.config/quillmere/ops-credentials"},
    OptionSpec{0, "ops-cacert", Option::OpsCaCert, "FILE",
               "also trust the certificate authorities in FILE for OPS;\n"
               "default QUILLMERE_OPS_CACERT"},
    OptionSpec{'h', "help", Option::Help, "", "print this help and exit"},
    OptionSpec{0, "version", Option::Version, "", "print the version and exit"},
};

// Where the help texts begin; a longer name starts its text two blanks after it.
constexpr std::size_t kHelpColumn = 27;

} // namespace

// The span points into an array that lives as long as the program, so callers may keep pointers to
// its entries.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}

std::string OptionLines() {
    std::string lines;
    for (const OptionSpec& spec : kOptions) {
        // The six blanks are as wide as "  -t, ", which keeps the long names in one column whether
        // or not there is a short one.
        std::string name =
            spec.shortName != 0 ? std::string("  -") + spec.shortName + ", " : std::string(6, ' ');
        name.append("--").append(spec.longName);
        if (!spec.value.empty()) {
            name.append(" ").append(spec.value);
        }
        // "  -t, --type ROW|CODE" is 21 characters and gets 6 blanks, so its help starts after 27.
        // "      --ops-credentials FILE" is 28, past the column, and gets 2. A name of exactly 27
        // would get 2 as well, since none would join it to its help.
        name.append(name.size() < kHelpColumn ? kHelpColumn - name.size() : 2, ' ');
        lines += name;
        std::string_view help = spec.help;
        // Each line break in the help is followed by 27 blanks, so later lines start under the
        // first one even when a long name pushed that further right. For --max-time the loop runs
        // once and leaves "1800" in help. Only the local view is shortened, not the table's text.
        for (std::size_t end = help.find('\n'); end != std::string_view::npos;
             end = help.find('\n')) {
            lines.append(help.substr(0, end)).append("\n").append(kHelpColumn, ' ');
            help.remove_prefix(end + 1);
        }
        // Writes what follows the last line break, or the whole help when it has none.
        lines.append(help).append("\n");
    }
    return lines;
}
