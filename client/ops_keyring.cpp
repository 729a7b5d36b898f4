#include "client/ops_keyring.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace {

// Matched by its attributes alone, so that an item stored by secret-tool
// (whose schema is the generic one) is found too.
const SecretSchema kSchema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr char kApplication[] = "quillmere";
constexpr char kService[] = "ops";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// The session bus as GDBus would find it without starting one: the
// variable, else the user's bus socket.
bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime != nullptr && *runtime != '\0' &&
           ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

constexpr char kNoBus[] = "no desktop session bus";
constexpr char kNoService[] = "no Secret Service answers";

// The service itself, without loading or unlocking anything.
bool ServiceAnswers(std::string& why) {
    if (!HasSessionBus()) {
        why = kNoBus;
        return false;
    }
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
    const Error error(raw);
    if (service == nullptr) {
        why = kNoService;
        return false;
    }
    g_object_unref(service);
    return true;
}

} // namespace

OpsKeyring AskOpsKeyring() {
    OpsKeyring keyring;
    keyring.answered = ServiceAnswers(keyring.why);
    return keyring;
}

OpsKeyring LookUpOpsKey() {
    OpsKeyring keyring;
    if (!HasSessionBus()) {
        keyring.why = kNoBus;
        return keyring;
    }
    GError* raw = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    Error error(raw);
    if (service == nullptr) {
        keyring.why = kNoService;
        return keyring;
    }
    keyring.answered = true;
    GHashTable* attributes = secret_attributes_build(&kSchema, "application", kApplication,
                                                     "service", kService, nullptr);
    // Without SECRET_SEARCH_UNLOCK: a locked keyring stays locked, and no
    // prompt holds up the start of the window.
    raw = nullptr;
    GList* items = secret_service_search_sync(service, &kSchema, attributes,
                                              SECRET_SEARCH_LOAD_SECRETS, nullptr, &raw);
    error.reset(raw);
    g_hash_table_unref(attributes);
    for (GList* at = items; at != nullptr && !keyring.secret; at = at->next) {
        SecretValue* value = secret_item_get_secret(static_cast<SecretItem*>(at->data));
        if (value == nullptr) {
            continue;
        }
        if (const gchar* text = secret_value_get_text(value)) {
            keyring.secret = std::string(text);
        }
        secret_value_unref(value);
    }
    g_list_free_full(items, g_object_unref);
    g_object_unref(service);
    return keyring;
}

bool StoreOpsKey(const OpsCredentials& credentials, std::string& why) {
    if (!ServiceAnswers(why)) {
        return false;
    }
    std::string secret = credentials.key + ":" + credentials.secret;
    GError* raw = nullptr;
    const gboolean stored = secret_password_store_sync(
        &kSchema, SECRET_COLLECTION_DEFAULT, kOpsKeyringLabel, secret.c_str(), nullptr, &raw,
        "application", kApplication, "service", kService, nullptr);
    const Error error(raw);
    secret.assign(secret.size(), '\0');
    if (!stored) {
        why = error ? error->message : kNoService;
        return false;
    }
    return true;
}

bool ForgetOpsKey(std::string& why) {
    if (!ServiceAnswers(why)) {
        return false;
    }
    GError* raw = nullptr;
    secret_password_clear_sync(&kSchema, nullptr, &raw, "application", kApplication, "service",
                               kService, nullptr);
    const Error error(raw);
    if (error) {
        why = error->message;
        return false;
    }
    return true;
}
