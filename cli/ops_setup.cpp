/*
 * Gathers the settings of an OPS run and stops at the first failed check, so the result holds
 * either settings or a message. Credentials are settled first, then the CA file, then the base
 * address.
 */
#include "cli/ops_setup.h"

#include "client/ops_credentials.h"
#include "files/unique_fd.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace {

CheckedOps Refuse(std::string message) {
    return {std::nullopt, std::move(message)};
}

} // namespace

CheckedOps CheckOpsInput(const CliOptions& options) {
    OpsSettings settings;
    OpsCredentialsResult credentials;
    if (options.opsCredentialsFile) {
        credentials = OpsCredentialsFromFile(*options.opsCredentialsFile);
        settings.credentialsOrigin = "the first line of " + *options.opsCredentialsFile;
    } else {
        credentials = OpsCredentialsFromEnvironment();
        settings.credentialsOrigin = std::string(kOpsKeyVariable) + " and " + kOpsSecretVariable;
    }
    // A credentials file that is refused is final; the environment is not tried after it.
    if (!credentials.credentials) {
        return Refuse(credentials.refusal);
    }
    settings.credentials = std::move(*credentials.credentials);

    if (options.opsCaFile) {
        // Read by libcurl only at the first request; a file it cannot read
        // would fail the session as a network failure would.
        const UniqueFd file(::open(options.opsCaFile->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        // The file is opened only as a test and closed at the end of this block; the settings keep
        // its path.
        if (!file) {
            return Refuse("Cannot read the CA file " + *options.opsCaFile +
                          " of --ops-cacert: " + std::strerror(errno) + ".");
        }
        settings.caFile = *options.opsCaFile;
    }
    if (options.opsUrl) {
        settings.baseUrl = *options.opsUrl;
    }
    return {std::move(settings), {}};
}
