#include "platform/system.h"
#include "platform/titlebar.h"
#include "startup/frmsplash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    platform::chooseWindowSystem();
    platform::guardDisplayStart();
    QApplication app(argc, argv);
    platform::displayReached();
    if (platform::windowsNeedOwnTitleBars())
        platform::drawOwnTitleBars();
    frmSplash splash;
    if (!splash.Load())
        return 0;
    // When the desktop session ends, the table window closes as if the player had closed it,
    // so the exit promotion still runs instead of the game just dying.
    platform::closeOnTerminate();
    splash.show();
    return QApplication::exec();
}
