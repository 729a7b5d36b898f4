/*
 * Turns the argument list into one settings object: it starts from the struct's defaults and
 * overwrites a field for each pair of name and value. The walk stops at the first argument it
 * can't use and returns nothing, so a caller never gets half-read settings. An option given twice
 * keeps its last value. The check that concerns two options together comes after the walk, since
 * they may stand in either order.
 */
#include "tools/ops_standin/options.h"

#include "tools/standin/program.h"

namespace {

// A day for the token's life, as many calls or milliseconds otherwise: more
// than any test needs.
constexpr std::uint64_t kMaxSetting = 86400;

// A key or secret as a client sends it: printable, no colon in the key.
bool IsPlain(const std::string& text) {
    // The cast matters where char is signed: without it a byte such as 0xC3 would be negative,
    // fall below 0x21 and be refused. As written, spaces and control characters fail, and bytes
    // from 0x80 up pass.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x21 || c == 0x7F) {
            return false;
        }
    }
    return !text.empty();
}

} // namespace

std::optional<OpsStandinOptions> ParseOpsOptions(const std::vector<std::string>& args,
                                                 std::string& error) {
    OpsStandinOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            error.clear();
            return std::nullopt;
        }
        // Help is tested before this because it stands without a value. The value is taken as it
        // comes, so in "--key --help" the key becomes "--help".
        if (i + 1 == args.size()) {
            error = "unknown option or missing value: " + name;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        const std::optional<std::uint64_t> number = DecimalOption(value);
        if (name == "--port") {
            if (!number || *number > 65535) {
                error = "--port needs a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = static_cast<int>(*number);
        } else if (name == "--address") {
            options.address = value;
        } else if (name == "--log") {
            options.logPath = value;
        } else if (name == "--key" && IsPlain(value) && value.find(':') == std::string::npos) {
            options.key = value;
        } else if (name == "--secret" && IsPlain(value)) {
            options.secret = value;
        } else if (name == "--token-seconds" || name == "--token-calls" || name == "--idle-ms" ||
                   name == "--token-limit") {
            // Zero means no limit for the other settings' counts, but a token has to live at least
            // a second: "--token-calls 0" passes, "--token-seconds 0" is refused.
            const std::uint64_t least = name == "--token-seconds" ? 1 : 0;
            if (!number || *number < least || *number > kMaxSetting) {
                error = name + " needs a number from " + std::to_string(least) + " to " +
                        std::to_string(kMaxSetting);
                return std::nullopt;
            }
            const int setting = static_cast<int>(*number);
            if (name == "--token-seconds") {
                options.tokenSeconds = setting;
            } else if (name == "--token-calls") {
                options.tokenCalls = setting;
            } else if (name == "--token-limit") {
                options.tokenLimit = setting;
            } else {
                options.idleMs = setting;
            }
        } else if (name == "--images-limit") {
            if (!number || *number < 1 || *number > kMaxSetting) {
                error = "--images-limit needs a number from 1 to " + std::to_string(kMaxSetting);
                return std::nullopt;
            }
            options.imagesLimit = static_cast<int>(*number);
        } else if (name == "--tls-cert" && !value.empty()) {
            options.tlsCert = value;
        } else if (name == "--tls-key" && !value.empty()) {
            options.tlsKey = value;
        } else if (name == "--tls-log" && !value.empty()) {
            options.tlsLogPath = value;
        } else if (name == "--token-refusal" && (value == "quota" || value == "key")) {
            options.tokenRefusal = value;
        } else {
            // A known name lands here too when its value fails the test in its branch, such as a
            // key with a colon or an empty --tls-cert path.
            error = "unknown option or missing value: " + name;
            return std::nullopt;
        }
    }
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    return options;
}
