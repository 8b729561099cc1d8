#include "platform/events.h"

#include <utility>

namespace platform {
namespace {

std::function<int(QDialog&)> g_modalHook;

} // namespace

void centreOverParent(QWidget& window) {
    const QWidget* parent = window.parentWidget();
    if (!parent)
        return;
    // Client area over client area: the toolkit's own placement guesses at frame sizes and is
    // off by them wherever no window manager reports the frames.
    const QRect over = parent->window()->geometry();
    window.setGeometry(QRect(over.center() - window.rect().center(), window.size()));
}

namespace {

void showOver(QDialog& dialog, Qt::WindowModality modality) {
    centreOverParent(dialog);
    if (g_modalHook) {
        g_modalHook(dialog);
        return;
    }
    dialog.setWindowModality(modality);
    dialog.show();
}

} // namespace

int execModal(QDialog& dialog) {
    centreOverParent(dialog);
    if (g_modalHook)
        return g_modalHook(dialog);
    return dialog.exec();
}

void openModal(QDialog& dialog) {
    showOver(dialog, Qt::ApplicationModal);
}

void openAbove(QDialog& dialog) {
    showOver(dialog, Qt::NonModal);
}

void setModalHook(std::function<int(QDialog&)> hook) {
    g_modalHook = std::move(hook);
}

} // namespace platform
