// The EPO key in the desktop's keyring: the Secret Service (GNOME Keyring,
// KWallet and others) through libsecret, one item with the attributes
// application=quillmere and service=ops whose secret is KEY:SECRET, as
//   secret-tool store --label='Quillmere: EPO key' application quillmere service ops
// stores it. Only a session bus that is already there is asked: none is ever
// started for it (D-Bus would write ~/.dbus and leave a bus behind).
#pragma once

#include "client/ops_credentials.h"

#include <optional>
#include <string>

inline constexpr char kOpsKeyringLabel[] = "Quillmere: EPO key";

struct OpsKeyring {
    bool answered = false;             // a Secret Service answered
    std::optional<std::string> secret; // the item's secret, KEY:SECRET; nothing: no item
    std::string why;                   // not answered: why not, for the user
};

// Looks the item up; a locked keyring is not unlocked (an unlocked one holds
// what the user meant to use).
[[nodiscard]] OpsKeyring LookUpOpsKey();

// Whether a Secret Service answers; why not, when it does not.
[[nodiscard]] OpsKeyring AskOpsKeyring();

// Stores credentials as the item (in place of one there before); false with
// the reason in why.
[[nodiscard]] bool StoreOpsKey(const OpsCredentials& credentials, std::string& why);

// Removes the item, if there is one; false with the reason in why.
[[nodiscard]] bool ForgetOpsKey(std::string& why);
