#include "cli/command_line_input.h"

#include "cli/named_messages.h"
#include "engine/job/job.h"

namespace {

CheckedInput Refuse(CoreMessage message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

CheckedInput CheckJobInput(const CliOptions& options, NumberSource& numbers) {
    // One more than a job takes, so that a 31st is seen without reading on.
    const std::size_t wanted = options.batch ? MAX_JOB_NUMBERS : MAX_JOB_NUMBERS + 1;
    EnteredInput entered;
    while (entered.numbers.size() < wanted) {
        std::optional<std::string> number = numbers.Next();
        if (!number) {
            break;
        }
        entered.numbers.push_back(std::move(*number));
    }
    if (!numbers.Failure().empty()) {
        return Refuse(CoreMessage::Plain(numbers.Failure()));
    }
    if (entered.numbers.size() > MAX_JOB_NUMBERS) {
        return Refuse(MessageId::TooManyNumbers);
    }

    entered.saveFolder = SaveFolderOf(options);
    if (options.proxy) {
        // The port follows the last colon; server and port are taken as typed.
        const std::string& proxy = *options.proxy;
        const std::size_t colon = proxy.rfind(':');
        entered.useProxy = true;
        entered.proxyServer = proxy.substr(0, colon);
        entered.proxyPort = colon == std::string::npos ? "" : proxy.substr(colon + 1);
    }
    entered.kindRow = options.kindRow;
    return CheckEnteredInput(std::move(entered));
}
