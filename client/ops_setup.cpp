#include "client/ops_setup.h"

#include "client/ca_bundle.h"
#include "client/ops_keyring.h"
#include "client/url.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

CheckedOps Refuse(CoreMessage message) {
    return {std::nullopt, std::move(message)};
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether no_proxy (or NO_PROXY) exempts host as libcurl reads it: "*", or
// an entry that is the host itself; a wider entry is not looked into.
bool ExemptFromProxy(const std::string& host) {
    std::string list = Variable("no_proxy");
    if (list.empty()) {
        list = Variable("NO_PROXY");
    }
    const std::string bare =
        host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        std::string_view entry = rest.substr(0, comma);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) {
            entry.remove_prefix(1);
        }
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) {
            entry.remove_suffix(1);
        }
        if (entry == "*" || entry == host || entry == bare) {
            return true;
        }
    }
    return false;
}

// Whether a plain http request to host goes only through a proxy on this
// machine, or through none: the job's proxy, else the one libcurl takes from
// the environment (http_proxy, else all_proxy or ALL_PROXY) unless no_proxy
// exempts the host.
bool ProxyOfPlainHttpIsLocal(const std::optional<std::string>& jobProxy, const std::string& host) {
    std::string proxy;
    if (jobProxy) {
        proxy = *jobProxy;
    } else if (!ExemptFromProxy(host)) {
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
            if (proxy = Variable(name); !proxy.empty()) {
                break;
            }
        }
    }
    if (proxy.empty()) {
        return true;
    }
    const std::optional<std::string> proxyHost =
        HostOf(proxy.find("://") == std::string::npos ? "http://" + proxy : proxy);
    return proxyHost && IsLoopbackAddress(*proxyHost);
}

// Something stands at path (a file that cannot even be looked at is taken
// for none: nobody could have meant it to hold the key).
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A key read from the keyring's secret, KEY:SECRET.
OpsCredentialsResult FromKeyring(const std::string& secret) {
    const std::size_t colon = secret.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == secret.size()) {
        return {std::nullopt, MessageId::KeyringNotKeySecret};
    }
    const std::string key = secret.substr(0, colon);
    const std::string rest = secret.substr(colon + 1);
    OpsCredentialsResult result = OpsCredentialsFromValues(key.c_str(), rest.c_str());
    if (!result.credentials) {
        result.refusal = MessageId::KeyringControl;
    }
    return result;
}

} // namespace

std::string OpsCredentialsFilePath() {
    std::string config = Variable("XDG_CONFIG_HOME");
    // As XDG base directories go, a relative path counts as none.
    if (config.empty() || config.front() != '/') {
        const std::string home = Variable("HOME");
        if (home.empty()) {
            return {};
        }
        config = home + "/.config";
    }
    return config + "/quillmere/ops-credentials";
}

FoundOpsKey FindOpsKey(const std::optional<std::string>& file) {
    FoundOpsKey found;
    found.found = true;
    if (file) {
        found.result = OpsCredentialsFromFile(*file);
        found.origin = {MessageId::OriginFile, {*file}};
        return found;
    }
    if (!Variable(kOpsKeyVariable).empty() || !Variable(kOpsSecretVariable).empty()) {
        found.result = OpsCredentialsFromEnvironment();
        found.origin = MessageId::OriginVariables;
        return found;
    }
    if (const OpsKeyring keyring = LookUpOpsKey(); keyring.secret) {
        found.result = FromKeyring(*keyring.secret);
        found.origin = MessageId::OriginKeyring;
        return found;
    }
    if (const std::string path = OpsCredentialsFilePath(); !path.empty() && Exists(path)) {
        found.result = OpsCredentialsFromFile(path);
        found.origin = {MessageId::OriginFile, {path}};
        return found;
    }
    found.found = false;
    found.result = OpsCredentialsFromValues(nullptr, nullptr);
    found.origin = MessageId::OriginVariables;
    return found;
}

std::optional<NamedSetting> SettingFromEnvironment(const char* name) {
    std::string value = Variable(name);
    if (value.empty()) {
        return std::nullopt;
    }
    return NamedSetting{std::move(value), name};
}

std::optional<std::string> OpsBaseUrlOf(std::string text) {
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    const bool web = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
    if (!web || text.find_first_of("?#") != std::string::npos || !CanonicalUrl(text + "/")) {
        return std::nullopt;
    }
    return text;
}

CheckedOps CheckOpsSetup(OpsSetup setup) {
    OpsSettings settings;
    settings.credentials = std::move(setup.credentials);
    settings.credentialsOrigin = std::move(setup.credentialsOrigin);

    if (setup.baseUrl) {
        std::optional<std::string> base = OpsBaseUrlOf(setup.baseUrl->value);
        if (!base) {
            return Refuse({MessageId::BaseUrlNotWeb, {setup.baseUrl->name, setup.baseUrl->value}});
        }
        settings.baseUrl = std::move(*base);
    }
    if (setup.caFile) {
        // Read here, so that a file that cannot serve fails before any
        // request, and added to the system's authorities.
        const std::string& file = setup.caFile->value;
        const std::string& name = setup.caFile->name;
        const CaBundle bundle = CaBundleWith(file);
        switch (bundle.outcome) {
        case CaBundle::Outcome::Read:
            break;
        case CaBundle::Outcome::Unreadable:
            return Refuse({MessageId::CaFileUnread, {file, name, std::strerror(bundle.error)}});
        case CaBundle::Outcome::NoCertificate:
            return Refuse({MessageId::CaFileNoCertificate, {file, name}});
        case CaBundle::Outcome::TooBig:
            return Refuse({MessageId::CaFileTooBig, {file, name}});
        }
        settings.caBundle = bundle.pem;
    }
    // Every request carries the key and secret or the token: in plain http
    // only to this machine, and only through a proxy on it, so that a typo
    // never sends them across a network unencrypted.
    if (settings.baseUrl.rfind("http://", 0) == 0) {
        const std::string name = setup.baseUrl ? setup.baseUrl->name : std::string("--ops-url");
        const std::optional<std::string> host = HostOf(settings.baseUrl);
        if (!host || !IsLoopbackAddress(*host)) {
            return Refuse({MessageId::PlainHttpAcross, {name}});
        }
        if (!ProxyOfPlainHttpIsLocal(setup.proxy, *host)) {
            return Refuse({MessageId::PlainHttpProxy, {name}});
        }
    }
    return {std::move(settings), {}};
}
