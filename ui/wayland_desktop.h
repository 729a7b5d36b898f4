// The little the program asks of a Wayland compositor on a connection of its
// own, because Qt's Wayland platform has no API for it: whether the
// compositor can be reached at all (before Qt is asked to use it), whether it
// offers activation (xdg-activation), and an activation token for a program
// the window starts. Each connects to WAYLAND_DISPLAY and does nothing
// without one.
#pragma once

#include <QByteArray>

// Whether a compositor answers at WAYLAND_DISPLAY. Not with WAYLAND_SOCKET,
// whose one connection belongs to Qt: that counts as reachable.
bool WaylandDisplayReachable();

// Whether the compositor offers xdg_activation_v1, asked once per process.
bool WaylandOffersActivation();

// A new token for a program about to be started for the user; empty when
// the compositor gives none.
QByteArray NewWaylandActivationToken();
