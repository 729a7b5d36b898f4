/*
 * Turns the argument list into a CliOptions, or into the first error met, in one pass from left to
 * right. For an option, the loop finds its table entry, settles whether its value comes from the
 * same argument or the next one, and hands both to Apply, which checks the value and stores it. A
 * rule that spans several options is checked after the loop, because they may come in any order.
 * An error gives up all that was collected so far.
 */
#include "cli/options.h"

#include "cli/option_table.h"

#include "client/ops_setup.h"
#include "data/kinds.h"

#include <algorithm>
#include <charconv>

namespace {

struct OptionError {
    std::string text;
    bool badValue = false; // a wrong value of a known option
};

// The whole text must be a number. "3x" stops before its end, "+3" and " 3" do not parse, a number
// too large for int sets the error, and "0" and "-2" parse but are below 1.
std::optional<int> TriesOf(std::string_view text) {
    int tries = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, tries);
    if (text.empty() || error != std::errc() || stop != end || tries < 1) {
        return std::nullopt;
    }
    return tries;
}

// Gives a pointer into the static table, or null for an unknown name; callers must test it before
// use.
const OptionSpec* FindShort(char name) {
    const std::span<const OptionSpec> table = OptionTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const OptionSpec& o) { return o.shortName == name; });
    return found == table.end() ? nullptr : &*found;
}

const OptionSpec* FindLong(std::string_view name) {
    const std::span<const OptionSpec> table = OptionTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const OptionSpec& o) { return o.longName == name; });
    return found == table.end() ? nullptr : &*found;
}

// Applies one option; an error when its value is not acceptable.
std::optional<OptionError> Apply(CliOptions& options, Option option, const std::string& value) {
    // An option given twice simply overwrites its field, so the last one wins. Options that take
    // no value arrive with an empty one, which their cases do not read.
    switch (option) {
    case Option::NoClobber:
        options.noClobber = true;
        break;
    case Option::RetryFailed:
        options.retryFailedFile = value;
        break;
    case Option::Report:
        options.reportFile = value;
        break;
    case Option::Tries:
        if (const std::optional<int> tries = TriesOf(value)) {
            options.tries = *tries;
            break;
        }
        return OptionError{
            "option '--tries' takes a whole number of 1 or more, not '" + value + "'", true};
    // Both waits follow the same rules; the option decides only which field is set and which name
    // the error shows.
    case Option::RetryWait:
    case Option::Wait: {
        const std::optional<std::chrono::milliseconds> wait = SecondsOf(value);
        if (!wait) {
            const char* name = option == Option::Wait ? "--wait" : "--retry-wait";
            return OptionError{std::string("option '") + name +
                                   "' takes a number of seconds of 0 or more, not '" + value + "'",
                               true};
        }
        (option == Option::Wait ? options.wait : options.retryWait) = *wait;
        break;
    }
    case Option::MaxTime:
        if (const std::optional<std::chrono::milliseconds> limit = SecondsOf(value)) {
            options.maxTime = *limit;
            break;
        }
        return OptionError{"option '--max-time' takes a number of seconds of 0 or more, not '" +
                               value + "'",
                           true};
    case Option::Batch:
        options.batch = true;
        break;
    case Option::Service:
        if (value == "ops" || value == "ipdl") {
            options.service = value == "ops" ? CliService::Ops : CliService::Ipdl;
            // ChooseService needs this to tell an explicit ipdl from the default, which has the
            // same service value.
            options.serviceGiven = true;
            break;
        }
        return OptionError{"option '--service' takes ops or ipdl, not '" + value + "'", true};
    case Option::OpsUrl:
        // What is stored is the form OpsBaseUrlOf returns, not the text as typed.
        if (std::optional<std::string> base = OpsBaseUrlOf(value)) {
            options.opsUrl = std::move(*base);
            break;
        }
        return OptionError{"option '--ops-url' takes an http or https address, not '" + value + "'",
                           true};
    case Option::OpsCredentials:
        options.opsCredentialsFile = value;
        break;
    case Option::OpsCaCert:
        options.opsCaFile = value;
        break;
    case Option::Quiet:
        options.quiet = true;
        break;
    case Option::Type:
        if (const std::optional<std::size_t> row = KindRowOf(value)) {
            options.kindRow = *row;
            return std::nullopt;
        }
        // Unlike the other value errors, this one leaves badValue false, so it counts among those
        // followed by a pointer to --help.
        return OptionError{"unknown document kind '" + value + "' (see --list-types)"};
    case Option::SaveTo:
        options.saveFolder = value;
        break;
    case Option::Proxy:
        options.proxy = value;
        break;
    case Option::From:
        options.numbersFile = value;
        break;
    case Option::ListTypes:
        options.listTypes = true;
        break;
    case Option::Verbose:
        options.verbose = true;
        break;
    case Option::Help:
        options.help = true;
        break;
    case Option::Version:
        options.version = true;
        break;
    }
    return std::nullopt;
}

ParsedOptions Error(std::string text, bool badValue = false) {
    return {std::nullopt, std::move(text), badValue};
}

} // namespace

std::optional<std::size_t> KindRowOf(std::string_view text) {
    std::size_t row = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, row);
    // A row is tried before the codes. "3" and "03" both give row 3, while a number of KIND_COUNT
    // or more is not a row and goes on to be compared with the codes.
    if (!text.empty() && error == std::errc() && stop == end && row < KIND_COUNT) {
        return row;
    }
    // Several rows may share a code; searching upwards makes the first of them the answer.
    for (std::size_t i = 0; i < KIND_COUNT; ++i) {
        if (g_strKindCodes[i] == text) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> SecondsOf(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // True for an empty part too, so the check below has to test for emptiness itself.
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Refuses ".5" and "2." as well as signs and blanks. Nine digits at most keep the sum far from
    // overflow: 999999999 seconds are 999999999000 ms.
    if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(fraction) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    long long ms = 0;
    for (const char c : whole) {
        ms = ms * 10 + (c - '0');
    }
    ms *= 1000;
    // Milliseconds are as fine as a wait gets; further digits are dropped.
    long long scale = 100;
    // The digits count 100, 10 and 1 ms, and then scale reaches 0 and ends the loop. "1.2345"
    // gives 1000 + 200 + 30 + 4 = 1234, and "0.5" gives 500.
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) {
        ms += (fraction[i] - '0') * scale;
    }
    return std::chrono::milliseconds(ms);
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            options.numbers.insert(options.numbers.end(),
                                   args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        // A lone "-" and an empty argument are too short to be options and are kept as numbers.
        if (arg.size() < 2 || arg[0] != '-') {
            options.numbers.push_back(arg);
            continue;
        }

        const OptionSpec* found = nullptr;
        // Being optional, it tells "--report=", whose value is empty, from "--report", which takes
        // the next argument.
        std::optional<std::string> attached; // a value given in the same argument
        if (arg[1] == '-') {
            const std::string_view body = std::string_view(arg).substr(2);
            const std::size_t equals = body.find('=');
            // Without a '=' the position is npos and the whole body is the name. Names must match
            // in full; a shortened one is unknown.
            found = FindLong(body.substr(0, equals));
            if (found == nullptr) {
                return Error("unknown option '" + arg + "'");
            }
            if (equals != std::string_view::npos) {
                if (found->value.empty()) {
                    return Error("option '--" + std::string(found->longName) + "' takes no value");
                }
                attached = std::string(body.substr(equals + 1));
            }
        } else {
            // Short options may be grouped ("-vh"); one that takes a value
            // takes the rest of the argument, or else the next argument.
            for (std::size_t at = 1; at < arg.size(); ++at) {
                found = FindShort(arg[at]);
                if (found == nullptr) {
                    return Error(std::string("unknown option '-") + arg[at] + "'");
                }
                if (!found->value.empty()) {
                    if (at + 1 < arg.size()) {
                        // The rest is taken as it stands: "-t3" gives "3", but "-t=3" gives "=3".
                        attached = arg.substr(at + 1);
                    }
                    break;
                }
                // All but the last option of a group are applied here, and the last by the common
                // call below. For "-vh" that is v here and h there. The result can be dropped,
                // because the options without a value have no failing case in Apply.
                if (at + 1 < arg.size()) {
                    Apply(options, found->option, {});
                }
            }
        }

        std::string value;
        if (!found->value.empty()) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                // The next argument is taken unseen, even when it starts with '-', which lets
                // "--from -" name standard input. Moving i on keeps it from being read again as an
                // option or a number.
                value = args[++i];
            } else {
                const std::string name = arg[1] == '-' ? "--" + std::string(found->longName)
                                                       : std::string("-") + found->shortName;
                return Error("option '" + name + "' needs a value");
            }
        }
        if (std::optional<OptionError> error = Apply(options, found->option, value)) {
            return Error(error->text, error->badValue);
        }
    }
    // Settings of the second service where it is not asked for would be
    // ignored without a word.
    if (options.service != CliService::Ops) {
        const std::pair<bool, const char*> opsOnly[] = {
            {options.opsUrl.has_value(), "--ops-url"},
            {options.opsCredentialsFile.has_value(), "--ops-credentials"},
            {options.opsCaFile.has_value(), "--ops-cacert"},
        };
        for (const auto& [given, name] : opsOnly) {
            if (given) {
                return Error(std::string("option '") + name + "' is for --service ops", true);
            }
        }
    }
    return {std::move(options), {}};
}
