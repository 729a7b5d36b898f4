#include "client/ops_keyring.h"

#include <dlfcn.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace {

// libsecret, and GLib with it, is loaded when the keyring is first asked, not
// with the program: a run that never asks it (the key in the variables or a
// file, the first service) is spared their 3.5 MiB of resident memory.
struct SecretLibrary {
    decltype(&secret_service_get_sync) serviceGet = nullptr;
    decltype(&secret_service_search_sync) search = nullptr;
    decltype(&secret_item_get_secret) itemSecret = nullptr;
    decltype(&secret_value_get_text) valueText = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;
    decltype(&secret_attributes_build) attributesBuild = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&g_hash_table_unref) hashTableUnref = nullptr;
    decltype(&g_list_free_full) listFreeFull = nullptr;
};

template <typename Function> bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept: GLib cannot be unloaded. Nothing when the library
// (Debian's libsecret-1-0) is not installed.
const SecretLibrary* Secret() {
    static const std::unique_ptr<const SecretLibrary> loaded =
        []() -> std::unique_ptr<SecretLibrary> {
        void* library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return nullptr;
        }
        // The GLib functions come from the libraries libsecret itself loads.
        auto found = std::make_unique<SecretLibrary>();
        if (Find(library, "secret_service_get_sync", found->serviceGet) &&
            Find(library, "secret_service_search_sync", found->search) &&
            Find(library, "secret_item_get_secret", found->itemSecret) &&
            Find(library, "secret_value_get_text", found->valueText) &&
            Find(library, "secret_value_unref", found->valueUnref) &&
            Find(library, "secret_attributes_build", found->attributesBuild) &&
            Find(library, "secret_password_store_sync", found->store) &&
            Find(library, "secret_password_clear_sync", found->clear) &&
            Find(library, "g_object_unref", found->objectUnref) &&
            Find(library, "g_error_free", found->errorFree) &&
            Find(library, "g_hash_table_unref", found->hashTableUnref) &&
            Find(library, "g_list_free_full", found->listFreeFull)) {
            return found;
        }
        return nullptr;
    }();
    return loaded.get();
}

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
    void operator()(GError* error) const { Secret()->errorFree(error); }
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
constexpr char kNoLibrary[] = "libsecret is not installed";

// Whether the keyring can be asked at all: a bus to ask it on, and the
// library that asks. The bus first, so that no library is loaded for nothing.
const SecretLibrary* Reachable(std::string& why) {
    if (!HasSessionBus()) {
        why = kNoBus;
        return nullptr;
    }
    const SecretLibrary* secret = Secret();
    if (secret == nullptr) {
        why = kNoLibrary;
    }
    return secret;
}

// The service itself, without loading or unlocking anything.
bool ServiceAnswers(std::string& why) {
    const SecretLibrary* secret = Reachable(why);
    if (secret == nullptr) {
        return false;
    }
    GError* raw = nullptr;
    SecretService* service = secret->serviceGet(SECRET_SERVICE_NONE, nullptr, &raw);
    const Error error(raw);
    if (service == nullptr) {
        why = kNoService;
        return false;
    }
    secret->objectUnref(service);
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
    const SecretLibrary* secret = Reachable(keyring.why);
    if (secret == nullptr) {
        return keyring;
    }
    GError* raw = nullptr;
    SecretService* service = secret->serviceGet(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw);
    Error error(raw);
    if (service == nullptr) {
        keyring.why = kNoService;
        return keyring;
    }
    keyring.answered = true;
    GHashTable* attributes = secret->attributesBuild(&kSchema, "application", kApplication,
                                                     "service", kService, nullptr);
    // Without SECRET_SEARCH_UNLOCK: a locked keyring stays locked, and no
    // prompt holds up the start of the window.
    raw = nullptr;
    GList* items =
        secret->search(service, &kSchema, attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, &raw);
    error.reset(raw);
    secret->hashTableUnref(attributes);
    for (GList* at = items; at != nullptr && !keyring.secret; at = at->next) {
        SecretValue* value = secret->itemSecret(static_cast<SecretItem*>(at->data));
        if (value == nullptr) {
            continue;
        }
        if (const gchar* text = secret->valueText(value)) {
            keyring.secret = std::string(text);
        }
        secret->valueUnref(value);
    }
    secret->listFreeFull(items, secret->objectUnref);
    secret->objectUnref(service);
    return keyring;
}

bool StoreOpsKey(const OpsCredentials& credentials, std::string& why) {
    if (!ServiceAnswers(why)) {
        return false;
    }
    std::string secret = credentials.key + ":" + credentials.secret;
    GError* raw = nullptr;
    const gboolean stored =
        Secret()->store(&kSchema, SECRET_COLLECTION_DEFAULT, kOpsKeyringLabel, secret.c_str(),
                        nullptr, &raw, "application", kApplication, "service", kService, nullptr);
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
    Secret()->clear(&kSchema, nullptr, &raw, "application", kApplication, "service", kService,
                    nullptr);
    const Error error(raw);
    if (error) {
        why = error->message;
        return false;
    }
    return true;
}
