#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace platform {

// What the session's Wayland compositor (WAYLAND_DISPLAY, or its default socket under
// XDG_RUNTIME_DIR) tells every client: the integer scale of each output, and whether it draws
// title bars for its clients' windows itself (xdg-decoration). Where it does not, every client
// draws its own, the toolkit included.
struct WaylandCompositor {
    std::vector<int> outputScales;
    bool decoratesWindows = false;
};

// Nothing when there is no compositor to ask, when it refuses, or when it has not answered
// within patience: the start never waits longer for it. A socket handed over by a parent
// (WAYLAND_SOCKET) is left alone for the toolkit, which may use it only once.
std::optional<WaylandCompositor> askWaylandCompositor(std::chrono::milliseconds patience);

} // namespace platform
