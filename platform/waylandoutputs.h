#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace platform {

// The integer scale of each output the session's Wayland compositor (WAYLAND_DISPLAY, or its
// default socket under XDG_RUNTIME_DIR) announces. Nothing when there is no compositor to ask,
// when it refuses, or when it has not answered within patience: the start never waits longer
// for it. A socket handed over by a parent (WAYLAND_SOCKET) is left alone for the toolkit,
// which may use it only once.
std::optional<std::vector<int>> waylandOutputScales(std::chrono::milliseconds patience);

} // namespace platform
