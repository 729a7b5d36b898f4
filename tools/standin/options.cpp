/*
 * Turns the command line into a StandinOptions, starting from defaults and overwriting them option
 * by option. The arguments are read left to right in one pass: flags that stand alone are handled
 * first, and what remains is read as a name followed by its value. The first unusable argument
 * ends the pass with a message in error. When an option with a value is repeated, the last one
 * wins.
 */
#include "tools/standin/options.h"

#include "tools/standin/pdf_body.h"
#include "tools/standin/program.h"

#include "settings.h"

namespace {

// Ten minutes for a wait, as many answers for --drop-after or --silent-after: more than any test
// or benchmark needs.
constexpr std::uint64_t kMaxSetting = 600000;

} // namespace

std::optional<StandinOptions> ParseOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    StandinOptions options;
    options.serviceHost = ServiceHost;
    options.documentHost = DocumentHost;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            // No options and an empty error together mean a request for help; the refusals below
            // set a message.
            error.clear();
            return std::nullopt;
        }
        if (name == "--split-writes") {
            options.splitWrites = true;
            continue;
        }
        if (name == "--proxy-login") {
            options.proxyLogin = true;
            continue;
        }
        // From here on a value is needed, so a name in last place is refused, known or not.
        if (i + 1 == args.size()) {
            error = "unknown option or missing value: " + name;
            return std::nullopt;
        }
        // The next argument is consumed whatever it looks like: in "--log --help", --help becomes
        // the log path.
        const std::string& value = args[++i];
        if (name == "--port") {
            const auto port = DecimalOption(value);
            // Zero asks for a free port. The upper limit matters because ListenOn narrows the port
            // to 16 bits, where 65536 would turn into 0.
            if (!port || *port > 65535) {
                error = "--port needs a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = static_cast<int>(*port);
        } else if (name == "--service-host" && !value.empty()) {
            options.serviceHost = value;
        } else if (name == "--document-host" && !value.empty()) {
            options.documentHost = value;
        } else if (name == "--log") {
            options.logPath = value;
        } else if (name == "--pdf-size") {
            const auto size = DecimalOption(value);
            if (!size || *size < kMinPdfBodySize) {
                error = "--pdf-size needs a number of bytes, " + std::to_string(kMinPdfBodySize) +
                        " or more";
                return std::nullopt;
            }
            options.pdfSize = *size;
        } else if (name == "--address") {
            options.address = value;
        } else if (name == "--delay-ms" || name == "--idle-ms" || name == "--drop-after" ||
                   name == "--silent-after") {
            const auto number = DecimalOption(value);
            if (!number || *number > kMaxSetting) {
                error = name + " needs a number from 0 to " + std::to_string(kMaxSetting);
                return std::nullopt;
            }
            const int count = static_cast<int>(*number);
            if (name == "--delay-ms") {
                options.delayMs = count;
            } else if (name == "--idle-ms") {
                options.idleMs = count;
            } else if (name == "--drop-after") {
                options.dropAfter = count;
            } else {
                options.silentAfter = count;
            }
        } else if (name == "--entry-page" && (value == "normal" || value == "notice" ||
                                              value == "error" || value == "away")) {
            options.entryPage = value;
        } else if (name == "--away-base" && !value.empty() &&
                   value.find_first_of("\r\n") == std::string::npos) {
            // Line breaks are refused above because this becomes the start of a redirect's
            // address, and one would end the header line early.
            options.awayBase = value;
        } else {
            // Also reached by a known name whose value its condition rejects, such as
            // "--entry-page closed" or an empty --service-host.
            error = "unknown option or missing value: " + name;
            return std::nullopt;
        }
    }
    return options;
}
