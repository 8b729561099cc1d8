#include "platform/system.h"
#include "promo/frmwerbung.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    frmWerbung window;
    platform::closeOnTerminate();
    window.show();
    return QApplication::exec();
}
