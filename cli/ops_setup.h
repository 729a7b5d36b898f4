// What a run for the EPO's Open Patent Services needs beyond the checks of
// every job, looked at before any request: the key and secret, and the
// authorities to trust. (Its numbers are looked at as each job takes them,
// RunNumberList.)
#pragma once

#include "cli/options.h"
#include "client/ops_session.h"

#include <optional>
#include <string>

struct CheckedOps {
    std::optional<OpsSettings> settings; // nothing when refused
    std::string refusal;                 // the message for the user
};

// The key and secret come from --ops-credentials when it is given, else from
// the environment. The first check that fails gives its message.
CheckedOps CheckOpsInput(const CliOptions& options);
