#include "startup/frmsplash.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    frmSplash splash;
    if (!splash.Load())
        return 0;
    splash.show();
    return app.exec();
}
