#include "ui/wayland_desktop.h"

#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr char kActivationInterface[] = "xdg_activation_v1";
// A compositor answers a token's commit at once; a few round trips bound the
// wait for one that does not.
constexpr int kTokenRoundTrips = 3;

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
using Display = std::unique_ptr<wl_display, DisplayCloser>;

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void IgnoreLog(const char* /*format*/, va_list /*arguments*/) {}

// libwayland's own way, for Qt's connection.
void LogToStandardError(const char* format, va_list arguments) {
    std::vfprintf(stderr, format, arguments);
}

// Never the compositor that libwayland would guess ("wayland-0") when none
// is named. What cannot be done is said by the caller, once, not by
// libwayland's own lines on standard error.
Display Connect() {
    if (!Set("WAYLAND_DISPLAY") || Set("WAYLAND_SOCKET")) {
        return {};
    }
    wl_log_set_handler_client(IgnoreLog);
    Display display(wl_display_connect(nullptr));
    wl_log_set_handler_client(LogToStandardError);
    return display;
}

struct Globals {
    xdg_activation_v1* activation = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (globals->activation == nullptr && std::strcmp(interface, kActivationInterface) == 0) {
        globals->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

// The compositor's globals that the program uses, bound on display.
class BoundGlobals {
public:
    explicit BoundGlobals(wl_display* display) : m_registry(wl_display_get_registry(display)) {
        wl_registry_add_listener(m_registry, &kRegistryListener, &m_globals);
        wl_display_roundtrip(display);
    }
    ~BoundGlobals() {
        if (m_globals.activation != nullptr) {
            xdg_activation_v1_destroy(m_globals.activation);
        }
        wl_registry_destroy(m_registry);
    }
    BoundGlobals(const BoundGlobals&) = delete;
    BoundGlobals& operator=(const BoundGlobals&) = delete;

    xdg_activation_v1* Activation() const { return m_globals.activation; }

private:
    wl_registry* m_registry;
    Globals m_globals;
};

void OnTokenDone(void* data, xdg_activation_token_v1* /*token*/, const char* text) {
    *static_cast<QByteArray*>(data) = QByteArray(text);
}

constexpr xdg_activation_token_v1_listener kTokenListener{OnTokenDone};

} // namespace

bool WaylandDisplayReachable() {
    return Set("WAYLAND_SOCKET") || Connect() != nullptr;
}

bool WaylandOffersActivation() {
    static const bool offered = [] {
        const Display display = Connect();
        return display && BoundGlobals(display.get()).Activation() != nullptr;
    }();
    return offered;
}

QByteArray NewWaylandActivationToken() {
    const Display display = Connect();
    if (!display) {
        return {};
    }
    const BoundGlobals globals(display.get());
    if (globals.Activation() == nullptr) {
        return {};
    }
    QByteArray text;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(globals.Activation());
    xdg_activation_token_v1_add_listener(token, &kTokenListener, &text);
    xdg_activation_token_v1_commit(token);
    for (int i = 0; i < kTokenRoundTrips && text.isEmpty(); ++i) {
        if (wl_display_roundtrip(display.get()) < 0) {
            break;
        }
    }
    xdg_activation_token_v1_destroy(token);
    return text;
}
