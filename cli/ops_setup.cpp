/*
 * Picks the document service of a run from the options and the OPS key lookup, and returns either
 * a service or a refusal. The OPS settings are gathered in one OpsSetup, and the service is built
 * from what CheckOpsSetup hands back.
 */
#include "cli/ops_setup.h"

#include "client/ipdl_service.h"
#include "client/ops_service.h"
#include "client/ops_setup.h"

namespace {

ChosenService Refuse(std::string message) {
    return {nullptr, std::move(message)};
}

} // namespace

ChosenService ChooseService(const CliOptions& options) {
    // Returns before FindOpsKey, so an explicit ipdl looks for no key.
    if (options.serviceGiven && options.service == CliService::Ipdl) {
        return {std::make_unique<IpdlDocumentService>(), {}};
    }
    FoundOpsKey key = FindOpsKey(options.opsCredentialsFile);
    // A key that is found but gives no credentials does not fall back to IPDL; it goes on to the
    // refusal below.
    if (!options.serviceGiven && !key.found) {
        return {std::make_unique<IpdlDocumentService>(), {}};
    }
    if (!key.result.credentials) {
        return Refuse(key.result.refusal);
    }
    OpsSetup setup;
    setup.credentials = std::move(*key.result.credentials);
    setup.credentialsOrigin = std::move(key.origin);
    setup.baseUrl = options.opsUrl ? NamedSetting{*options.opsUrl, "--ops-url"}
                                   : SettingFromEnvironment(kOpsUrlVariable);
    setup.caFile = options.opsCaFile ? NamedSetting{*options.opsCaFile, "--ops-cacert"}
                                     : SettingFromEnvironment(kOpsCaCertVariable);
    setup.proxy = options.proxy;
    CheckedOps checked = CheckOpsSetup(std::move(setup));
    if (!checked.settings) {
        return Refuse(checked.refusal);
    }
    return {std::make_unique<OpsDocumentService>(std::move(*checked.settings)), {}};
}
