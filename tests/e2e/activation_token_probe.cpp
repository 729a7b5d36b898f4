// Plays a desktop's launcher on Wayland: asks the compositor at
// WAYLAND_DISPLAY for an activation token and prints it, as a launcher puts
// it into XDG_ACTIVATION_TOKEN of the program it starts. Exits 1 when the
// compositor gives none.
#include "ui/wayland_desktop.h"

#include <cstdio>

int main() {
    const QByteArray token = NewWaylandActivationToken();
    if (token.isEmpty()) {
        std::fputs("activation_token_probe: the compositor gave no token\n", stderr);
        return 1;
    }
    std::printf("%s\n", token.constData());
    return 0;
}
