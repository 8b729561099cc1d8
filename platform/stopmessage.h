#pragma once

#include <QString>

#include <functional>

namespace platform {

// The desktop's own message box with a stop icon and a single OK button, for a start that
// cannot go on.
void showStopMessage(const QString& text, const QString& title);
// Tests record the message instead of showing it; nullptr restores the box.
void setStopMessageHandler(std::function<void(const QString& text, const QString& title)> handler);

} // namespace platform
