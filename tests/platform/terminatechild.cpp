// A small program for the terminate tests: it shows a window, waits the way the argument says,
// and tells on standard output what happened, one line each.
#include "platform/events.h"
#include "platform/system.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class MainWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        say("closed main");
        event->accept();
    }
};

// Like the wheel window: only its own end may close it.
class Dialog : public QDialog {
public:
    Dialog(bool refuses, QWidget* parent) : QDialog(parent), m_refuses(refuses) {}
    void reject() override {
        if (!m_refuses)
            QDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        say(m_refuses ? "refused dialog" : "closed dialog");
        QDialog::closeEvent(event);
    }

private:
    bool m_refuses;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString scenario = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (platform::acquireSingleInstance(QStringLiteral("terminatechild")) !=
        platform::InstanceLock::Held)
        return 3;
    MainWindow window;
    window.resize(200, 100);
    platform::closeOnTerminate();
    window.show();

    QTimer::singleShot(0, &window, [&] {
        if (scenario == QLatin1String("modal") || scenario == QLatin1String("refusing")) {
            Dialog dialog(scenario == QLatin1String("refusing"), &window);
            QTimer::singleShot(0, &dialog, [] { say("ready"); });
            dialog.exec();
            say("after wait");
        } else {
            say("ready");
        }
    });
    const int code = QApplication::exec();
    say("returned");
    return code;
}
