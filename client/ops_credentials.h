// The key and secret of the user's OPS application: from the environment
// (QUILLMERE_OPS_KEY, QUILLMERE_OPS_SECRET) or from a file whose first line is
// KEY:SECRET, never from the command line, where every user of the machine
// could read them. A file that its group or others can read is refused, as
// ssh refuses such a key. Neither the key nor the secret ever appears in a
// message, a trace or a file of ours.
#pragma once

#include "engine/job/core_message.h"

#include <optional>
#include <string>

inline constexpr char kOpsKeyVariable[] = "QUILLMERE_OPS_KEY";
inline constexpr char kOpsSecretVariable[] = "QUILLMERE_OPS_SECRET";

struct OpsCredentials {
    std::string key;
    std::string secret;
};

struct OpsCredentialsResult {
    std::optional<OpsCredentials> credentials; // nothing when refused
    CoreMessage refusal;                       // the message for the user, naming what to set
};

// From the two variables' values (nullptr: not set).
[[nodiscard]] OpsCredentialsResult OpsCredentialsFromValues(const char* key, const char* secret);

// From the variables of this process's environment.
[[nodiscard]] OpsCredentialsResult OpsCredentialsFromEnvironment();

// From the first line of the file at path (a trailing CR is dropped), which
// is opened without following a symbolic link and must be a regular file
// that neither its group nor others can read.
[[nodiscard]] OpsCredentialsResult OpsCredentialsFromFile(const std::string& path);

// "Basic " + base64(key ":" secret), for the token request.
std::string OpsBasicAuthorization(const OpsCredentials& credentials);
