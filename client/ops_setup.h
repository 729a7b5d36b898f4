// What a job for the EPO's Open Patent Services needs beyond the checks of
// every job, looked at before any request, for both front ends: the key and
// secret, the base address and the authorities to trust.
#pragma once

#include "client/ops_credentials.h"
#include "client/ops_session.h"

#include <optional>
#include <string>

inline constexpr char kOpsUrlVariable[] = "QUILLMERE_OPS_URL";
inline constexpr char kOpsCaCertVariable[] = "QUILLMERE_OPS_CACERT";

// A setting and the name it was given under ("--ops-url", "QUILLMERE_OPS_URL"),
// for the messages.
struct NamedSetting {
    std::string value;
    std::string name;
};

// Where the key was found, for the messages.
struct FoundOpsKey {
    OpsCredentialsResult result; // refused: the message names what to set
    CoreMessage origin;          // "QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET", ...
    bool found = false;          // a source held a key (refused or not)
};

// The key and secret, from the first of these that holds one: file (the
// terminal's --ops-credentials), QUILLMERE_OPS_KEY and QUILLMERE_OPS_SECRET,
// the desktop's Secret Service, $XDG_CONFIG_HOME/quillmere/ops-credentials
// (under the rules of a credentials file). With none of them, found is false
// and the refusal says what to set.
[[nodiscard]] FoundOpsKey FindOpsKey(const std::optional<std::string>& file = std::nullopt);

// The file that holds the key where the user's settings are:
// $XDG_CONFIG_HOME/quillmere/ops-credentials, ~/.config/... without it.
// Empty when neither that variable nor HOME says where.
std::string OpsCredentialsFilePath();

struct OpsSetup {
    OpsCredentials credentials;
    CoreMessage credentialsOrigin;
    std::optional<NamedSetting> baseUrl; // nothing: the EPO's own
    std::optional<NamedSetting> caFile;  // nothing: the system's authorities alone
    // The job's proxy, "SERVER:PORT"; nothing: the environment's.
    std::optional<std::string> proxy;
};

struct CheckedOps {
    std::optional<OpsSettings> settings; // nothing when refused
    CoreMessage refusal;                 // the message for the user
};

// An http or https address with a host, without the '/' at its end that
// would double the one the paths after it begin with; nothing for anything
// else.
[[nodiscard]] std::optional<std::string> OpsBaseUrlOf(std::string text);

// The settings of setup: the CA file read (and added to the system's
// authorities), the base checked as OpsBaseUrlOf, plain http only to a
// loopback address and only through a proxy on this machine. The first check
// that fails gives its message, which names the setting.
[[nodiscard]] CheckedOps CheckOpsSetup(OpsSetup setup);

// The setting of the environment's variable name, when it is set and not
// empty.
std::optional<NamedSetting> SettingFromEnvironment(const char* name);
