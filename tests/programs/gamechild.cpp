// A small program for the kill tests, run as a child process. "write n" stores the standings
// n + 1, n + 2, ... through the game's store and prints each one for which WriteSetting
// returned true. "record" adds a played game to the record over and over and prints the games
// of its type each time the record is on disk. "spin" opens the real table window, covers every
// number and spins the real wheel; it prints "wheel", "count-up" and "pause" as the spin reaches
// each, so that the test can end the session right there; "idle" opens the table and prints
// "idle" once it waits for the player.
#include "platform/events.h"
#include "platform/launcher.h"
#include "platform/system.h"
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "table/frmroulette.h"
#include "wheel/frmgo.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The closing of the table promotes other products; the test only needs to see that it ran.
class SayingLauncher final : public platform::Launcher {
public:
    bool startProgram(const QString&, const QStringList&) override {
        say("promotion");
        return true;
    }
    bool openUrl(const QUrl&) override {
        say("promotion");
        return true;
    }
};

int writeForever(long long from) {
    for (long long i = from + 1;; ++i) {
        if (settings::WriteSetting(QStringLiteral("1"), QString::number(i)))
            std::printf("%lld\n", i);
        std::fflush(stdout);
    }
}

int recordForever() {
    game::Game played;
    played.choose(1, 250);
    played.takeChip(1);
    played.placeChip(17);
    played.startSpin();
    played.settle(4);
    played.renewBets();
    long long games = settings::LoadRecord().record.types[0].games;
    for (;;) {
        if (settings::RecordGame(played).stored)
            std::printf("%lld\n", ++games);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // The store of the game, not of this program's name.
    platform::setProgramName(QStringLiteral("roulette"));
    if (argc > 1 && std::strcmp(argv[1], "write") == 0)
        return writeForever(argc > 2 ? std::atoll(argv[2]) : 0);
    if (argc > 1 && std::strcmp(argv[1], "record") == 0)
        return recordForever();

    QApplication app(argc, argv);
    SayingLauncher launcher;
    platform::setLauncher(&launcher);
    frmRoulette table;
    platform::setModalHook([](QDialog& dialog) {
        if (!qobject_cast<frmGo*>(&dialog))
            return dialog.exec();
        say("wheel");
        dialog.show();
        return 0;
    });
    QTimer watch;
    bool countUpSeen = false;
    bool pauseSeen = false;
    bool spinSeen = false;
    QObject::connect(&watch, &QTimer::timeout, &table, [&] {
        if (!countUpSeen && table.controls().countUpTimer->isEnabled()) {
            countUpSeen = true;
            say("count-up");
        }
        if (!pauseSeen && table.controls().pauseTimer->isEnabled()) {
            pauseSeen = true;
            say("pause");
        }
        if (!spinSeen && table.game().phase() != game::Phase::PlacingBets)
            spinSeen = true;
        if (spinSeen && table.game().placingBets()) {
            spinSeen = false;
            say("spun");
        }
    });
    watch.start(1);
    table.ChooseGame(1, 250);
    table.show();
    platform::closeOnTerminate();
    // "idle" leaves the table as the start screen would: a game chosen, nothing placed.
    if (argc > 1 && std::strcmp(argv[1], "idle") == 0) {
        QTimer::singleShot(0, &table, [] { say("idle"); });
        return QApplication::exec();
    }
    QTimer::singleShot(0, &table, [&table] {
        table.SelectChip(1);
        for (std::int16_t number = 0; number <= 36; ++number) {
            table.SelectChip(1);
            table.PlaceChip(number);
        }
        table.Spin();
    });
    return QApplication::exec();
}
