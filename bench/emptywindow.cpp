// The baseline of the start-up figures: the smallest Qt Widgets program that shows a window of
// the splash's size.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Roulette"));
    label.resize(409, 275);
    label.show();
    return QApplication::exec();
}
