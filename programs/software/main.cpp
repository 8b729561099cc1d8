/*
 * Starts the advertisement window as a program of its own, choosing and guarding the window system
 * before the application exists and drawing title bars itself where needed.
 */
#include "platform/system.h"
#include "platform/titlebar.h"
#include "promo/frmwerbung.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    platform::chooseWindowSystem();
    platform::guardDisplayStart();
    QApplication app(argc, argv);
    platform::displayReached();
    if (platform::windowsNeedOwnTitleBars())
        platform::drawOwnTitleBars();
    frmWerbung window;
    platform::closeOnTerminate();
    window.show();
    return QApplication::exec();
}
