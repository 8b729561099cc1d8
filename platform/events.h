#pragma once

#include "platform/eventloop.h"

#include <QDialog>

#include <functional>

namespace platform {

// Puts a window's client area at the centre of its parent window's client area.
void centreOverParent(QWidget& window);

// Shows a dialog modally, centred over its parent, and returns its result. Tests install a hook
// that answers the dialog (or runs it in a controlled way) instead of waiting for a player.
int execModal(QDialog& dialog);
void setModalHook(std::function<int(QDialog&)> hook);
// Shows a dialog modally, centred over its parent, and returns at once: the dialog's own
// signals tell when it has closed. The modal hook, when set, runs in its place.
void openModal(QDialog& dialog);
// Shows a dialog over its parent and returns at once, like openModal, but leaves the other
// windows unblocked: the toolkit drops the window system's requests to a blocked window, the
// close box among them, so a window that must keep such a request while the dialog is open
// refuses the player's input on its own instead. The modal hook, when set, runs in its place.
void openAbove(QDialog& dialog);

} // namespace platform
